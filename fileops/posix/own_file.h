// How the POSIX implementations open the files the program keeps for
// itself: the log, its lock and their temporary files.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "fileops/posix/system_calls.h"
#include "fileops/system_error_text.h"

namespace dtm::posix {

// The program's own files are opened without following a link and without
// waiting on a pipe or a device: in a folder others can write to, any of
// them may have been put there in its place.
constexpr int kOwnFileFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

// An open that failed on a link, or an open file that is not a plain file.
inline int NotAPlainFile(std::u16string& error) {
    error = NotARegularFileText();
    return 1;
}

inline int FailOpen(std::u16string& error) { return errno == ELOOP ? NotAPlainFile(error) : Fail(error); }

// 0 when the open file is a plain file.
inline int CheckPlainFile(int fd, std::u16string& error, struct stat* out = nullptr) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Fail(error);
    if (out) *out = st;
    if (S_ISDIR(st.st_mode)) {
        error = SystemErrorText(EISDIR);
        return 1;
    }
    return S_ISREG(st.st_mode) ? 0 : NotAPlainFile(error);
}

}  // namespace dtm::posix
