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

namespace dtm {
namespace {

using posix::NativePath;

int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS) return 1;
    // File systems without RENAME_NOREPLACE: link fails on an existing target.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
    if (::link(from.c_str(), to.c_str()) != 0) return 1;
    if (::unlink(from.c_str()) == 0) return 0;
    // Failed is failed: the file keeps only its old name.
    const int failure = errno;
    ::unlink(to.c_str());
    errno = failure;
    return 1;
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
        if (!SameFolder(fromPath, toPath)) return EXDEV;
        return RenameNoReplace(from, to) == 0 ? 0 : errno;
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
