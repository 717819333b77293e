#include "fileops/shell_operations.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileops/path_rules.h"
#include "fileops/posix/held_folder.h"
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

bool Holds(int folder, const char* name, const FileIdentity& seen) {
    struct stat st;
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           static_cast<unsigned long long>(st.st_dev) == seen.volume &&
           static_cast<unsigned long long>(st.st_ino) == seen.file;
}

// Renames the file seen under from to the name to, in from's folder (whose
// spelling ends at nameAt), through that folder's handle; 0, or the errno of
// the failure. The folder is opened once for the files in it, and taken
// only when it holds the file seen under the first of them: from then on
// the handle is that folder, wherever it is moved and whatever is put in its
// place. A folder that does not hold the file seen is not renamed in
// (ENOENT: what was named is not there).
int RenameSeenFile(std::u16string_view from, std::u16string_view to, std::size_t nameAt, const FileIdentity& seen) {
    thread_local std::string nameBytes, newNameBytes;
    const std::string& name = posix::NativePathIn(from.substr(nameAt), nameBytes);
    const std::string& newName = posix::NativePathIn(to.substr(nameAt), newNameBytes);
    if (name.empty() || newName.empty()) return EILSEQ;
    posix::HeldFolder& held = posix::Held();
    const std::u16string_view folder = from.substr(0, nameAt);
    if (held.fd && path::SameSpelling(held.folder, folder)) {
        if (RenameNoReplace(held.fd.get(), name.c_str(), held.fd.get(), newName.c_str()) == 0) return 0;
        // A folder held since an earlier pass may have been removed or
        // moved away: the file is looked for through the path again.
        if (errno != ENOENT) return errno;
    }
    held.fd.reset();
    held.folder = folder;
    // The folder the path names now, a link in its place not followed.
    const std::string native = folder.empty() ? std::string(".") : NativePath(folder);
    if (native.empty()) return EILSEQ;
    posix::UniqueFd opened(::open(native.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened) return errno;
    if (!Holds(opened.get(), name.c_str(), seen)) return ENOENT;
    held.fd = std::move(opened);
    return RenameNoReplace(held.fd.get(), name.c_str(), held.fd.get(), newName.c_str()) == 0 ? 0 : errno;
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
        // A pair whose paths fit its buffer holds no NUL; a longer one may.
        if (!pair.fits() && (fromPath.find(u'\0') != std::u16string_view::npos ||
                             toPath.find(u'\0') != std::u16string_view::npos)) {
            return EINVAL;
        }
        // What is renamed is not looked at first: the passes hand over files
        // only (the lock probe cannot open a folder for writing), and a
        // missing one renameat2 reports itself.
        const std::size_t fromName = path::AfterLastDelimiter(fromPath);
        const bool sameSpelling = path::SameSpelling(fromPath.substr(0, fromName), toPath.substr(0, path::AfterLastDelimiter(toPath)));
        if (pair.expected() && sameSpelling) return RenameSeenFile(fromPath, toPath, fromName, *pair.expected());
        const std::string from = NativePath(fromPath);
        const std::string to = NativePath(toPath);
        if (from.empty() || to.empty()) return EILSEQ;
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
