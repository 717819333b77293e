// How the POSIX implementations open the files the program keeps for
// itself: the log, its lock and their temporary files.
#pragma once

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/decimal_text.h"
#include "fileops/file_error.h"
#include "fileops/posix/system_calls.h"

namespace dtm::posix {

// The program's own files are opened without following a link and without
// waiting on a pipe or a device: in a folder others can write to, any of
// them may have been put there in its place.
constexpr int kOwnFileFlags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;

// What the program's own files are made with: readable and writable by
// their owner only, as they hold folder paths and old names.
constexpr mode_t kOwnFileMode = 0600;

inline FileError NotAPlainFile(FileOperation operation, std::u16string_view path) {
    return FileError(operation, path, OwnRefusal::kNotARegularFile);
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

// Whether path names the open file fd, as it stands (a link is not followed).
inline bool NamesOpenFile(int fd, std::u16string_view path) noexcept {
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::lstat(NativePath(path).c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The name of the user uid, or the number where the system has none.
inline std::u16string UserName(uid_t uid) {
    std::vector<char> room(4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(uid, &entry, room.data(), room.size(), &found) == ERANGE && room.size() < (1u << 20)) {
        room.resize(room.size() * 2);
    }
    return found ? FromUtf8(found->pw_name) : DecimalText(static_cast<unsigned long long>(uid));
}

// Empty when the file belongs to the user the program runs as. The log and
// its lock are never another user's, root's included: that user could
// change or empty the log, and with it the old names written there.
inline FileError CheckOwnedByThisUser(const struct stat& st, FileOperation operation, std::u16string_view path) {
    if (st.st_uid == ::geteuid()) return {};
    return FileError(operation, path, OwnRefusal::kAnotherUsersFile, UserName(st.st_uid));
}

// Empty when the open file is a plain file of this user's with no other
// name. The log and its lock are written in place: through a hard link (a
// backup's snapshot, or one planted in a shared folder) that would change
// another file too.
inline FileError CheckOwnFileToWrite(int fd, FileOperation operation, std::u16string_view path,
                                     struct stat* out = nullptr) {
    struct stat st;
    if (FileError error = CheckPlainFile(fd, operation, path, &st)) return error;
    if (out) *out = st;
    if (FileError error = CheckOwnedByThisUser(st, operation, path)) return error;
    return st.st_nlink > 1 ? FileError(operation, path, OwnRefusal::kHardLinked) : FileError();
}

}  // namespace dtm::posix
