#include "fileops/shell_operations.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileops/path_rules.h"
#include "fileops/posix/last_failure.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {
namespace {

using posix::NativePath;

// from and to relative to their folders' descriptors (AT_FDCWD for paths).
int RenameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::syscall(SYS_renameat2, fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return 1;
    // File systems without RENAME_NOREPLACE: link fails on an existing target.
    struct stat st;
    if (::fstatat(fromFolder, from, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return 1;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0) return 1;
    if (::unlinkat(fromFolder, from, 0) == 0) return 0;
    // Failed is failed: the file keeps only its old name.
    const int failure = errno;
    ::unlinkat(toFolder, to, 0);
    errno = failure;
    return 1;
}

// The folder renamed in last, held open: a pass renames many files in one
// folder, and through the handle a folder moved, or replaced by another or
// by a link, after its file was seen cannot send the rename elsewhere.
struct HeldFolder {
    std::string path;
    posix::UniqueFd fd;
};

HeldFolder& Held() {
    thread_local HeldFolder held;
    return held;
}

bool Holds(int folder, const char* name, const FileIdentity& seen) {
    struct stat st;
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           static_cast<unsigned long long>(st.st_dev) == seen.volume &&
           static_cast<unsigned long long>(st.st_ino) == seen.file;
}

// Renames the file seen under from to the name to, in from's folder, through
// that folder's handle; 0, or the errno of the failure. The folder is
// opened once for the files in it, and taken only when it holds the file
// seen under the first of them: from then on the handle is that folder,
// wherever it is moved and whatever is put in its place. A folder that does
// not hold the file seen is not renamed in (ENOENT: what was named is not
// there).
int RenameSeenFile(const std::string& from, const std::string& to, const FileIdentity& seen) {
    const std::size_t nameAt = from.find_last_of('/') + 1;
    const std::string folder = from.substr(0, nameAt);
    const char* name = from.c_str() + nameAt;
    const char* newName = to.c_str() + nameAt;
    HeldFolder& held = Held();
    if (held.fd && held.path == folder) {
        if (RenameNoReplace(held.fd.get(), name, held.fd.get(), newName) == 0) return 0;
        // A folder held since an earlier pass may have been removed or
        // moved away: the file is looked for through the path again.
        if (errno != ENOENT) return errno;
    }
    held.fd.reset();
    held.path = folder;
    // The folder the path names now, a link in its place not followed.
    posix::UniqueFd opened(::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened) return errno;
    if (!Holds(opened.get(), name, seen)) return ENOENT;
    held.fd = std::move(opened);
    return RenameNoReplace(held.fd.get(), name, held.fd.get(), newName) == 0 ? 0 : errno;
}

bool SameFolder(std::u16string_view from, std::u16string_view to) {
    // One spelling leads to one folder; only two need the disk to tell.
    const auto spelling = [](std::u16string_view p) { return p.substr(0, path::AfterLastDelimiter(p)); };
    if (spelling(from) == spelling(to)) return true;
    auto folderOf = [](std::u16string_view p) {
        const std::u16string folder = path::Folder(p);
        return folder.empty() ? std::string(".") : NativePath(folder);
    };
    struct stat a, b;
    return ::stat(folderOf(from).c_str(), &a) == 0 && ::stat(folderOf(to).c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int ShellRename(const PathPair& pair) {
    posix::NoteFailure(0);
    const int failed = [&] {
        // The system's own limits hold here, not the Windows shell's buffer.
        const std::u16string_view fromPath = pair.FromPath();
        const std::u16string_view toPath = pair.ToPath();
        if (fromPath.find(u'\0') != std::u16string_view::npos || toPath.find(u'\0') != std::u16string_view::npos) {
            return EINVAL;
        }
        const std::string from = NativePath(fromPath);
        const std::string to = NativePath(toPath);
        if (from.empty() || to.empty()) return EILSEQ;
        // What is renamed is not looked at first: the passes hand over files
        // only (the lock probe cannot open a folder for writing), and a
        // missing one renameat2 reports itself.
        const std::size_t fromName = path::AfterLastDelimiter(fromPath);
        const bool sameSpelling = fromPath.substr(0, fromName) == toPath.substr(0, path::AfterLastDelimiter(toPath));
        if (pair.expected() && sameSpelling) return RenameSeenFile(from, to, *pair.expected());
        if (!sameSpelling && !SameFolder(fromPath, toPath)) return EXDEV;
        return RenameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) == 0 ? 0 : errno;
    }();
    posix::NoteFailure(failed);
    return failed == 0 ? 0 : 1;
}

bool ShellRenameIsAtomic() { return true; }

int ShellDelete(const PathPair& pair) {
    const std::u16string_view path = pair.FromPath();
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return 1;
    return ::unlink(NativePath(path).c_str()) == 0 ? 0 : 1;
}

}  // namespace dtm
