// How the POSIX implementations open the files the program keeps for
// itself: the log, its lock and their temporary files.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "fileops/file_error.h"
#include "fileops/posix/system_calls.h"

namespace dtm::posix {

// The program's own files are opened without following a link and without
// waiting on a pipe or a device: in a folder others can write to, any of
// them may have been put there in its place.
constexpr int kOwnFileFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

inline FileError NotAPlainFile(FileOperation operation, std::u16string_view path) {
    return FileError(operation, path, NotARegularFileText());
}

// The failure of an open: one that met a link is refused as not a plain file.
inline FileError OpenFailure(FileOperation operation, std::u16string_view path) {
    return errno == ELOOP ? NotAPlainFile(operation, path) : Failure(operation, path);
}

// Empty when the open file is a plain file.
inline FileError CheckPlainFile(int fd, FileOperation operation, std::u16string_view path,
                                struct stat* out = nullptr) {
    struct stat st;
    if (::fstat(fd, &st) != 0) return Failure(operation, path);
    if (out) *out = st;
    if (S_ISDIR(st.st_mode)) return FileError(operation, path, EISDIR);
    return S_ISREG(st.st_mode) ? FileError() : NotAPlainFile(operation, path);
}

}  // namespace dtm::posix
