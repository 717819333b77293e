#include "fileops/file_presence.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fileops/posix/held_folder.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

using posix::NativePath;

int IsLocked(std::u16string_view) {
    // No share modes here: no open of a file tells whether a rename of it
    // will succeed (a read-only file, or one this user may not open, is
    // renamed as mv renames it; a link is renamed as itself, wherever it
    // leads). The rename reports the real reason itself.
    return 0;
}

FileAnswer IsLockedAnswer(std::u16string_view path, std::optional<unsigned long long>*) { return {IsLocked(path), {}}; }

int FileIsPresent(std::u16string_view name) {
    struct stat st;
    return ::lstat(posix::NativeName(name).c_str(), &st) == 0 ? 0 : 1;
}

int FileIsPresent(std::u16string_view name, const HeldFolder& held) {
    // A file of the folder a rename just went through is looked for there,
    // not wherever the folder's path leads now.
    std::u16string_view own;
    const int folder = posix::HeldFolderOf(held, name, own);
    if (folder < 0) return FileIsPresent(name);
    struct stat st;
    return ::fstatat(folder, posix::NativeName(own).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : 1;
}

bool FileExists(std::u16string_view path) {
    const std::string native = NativePath(path);
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return true;
    // A link is a file of its own, renamed as itself, even when it leads
    // nowhere; only one to a folder is not.
    if (!S_ISLNK(st.st_mode)) return false;
    return ::stat(native.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

std::optional<FileIdentity> IdentityOf(std::u16string_view path) {
    const PathStatus status = StatusOf(path);
    if (status.kind == PathKind::kNone) return std::nullopt;
    return status.identity;
}

std::optional<unsigned long long> FileIndexOf(std::u16string_view path) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity) return std::nullopt;
    return identity->file;
}

PathStatus StatusOf(std::u16string_view path) {
    struct stat st;
    if (::lstat(posix::NativeName(path).c_str(), &st) != 0) return {};
    PathKind kind = PathKind::kOther;
    if (S_ISREG(st.st_mode)) kind = PathKind::kFile;
    else if (S_ISDIR(st.st_mode)) kind = PathKind::kFolder;
    else if (S_ISLNK(st.st_mode)) kind = PathKind::kLink;
    return {kind, {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)}};
}

}  // namespace dtm
