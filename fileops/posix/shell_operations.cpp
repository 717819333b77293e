#include "fileops/shell_operations.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "fileops/path_rules.h"
#include "fileops/posix/held_folder.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"
#include "fileops/temporary_name.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

using posix::NativePath;

// What RenameNoReplace gives, in place of an errno, for a file system that
// has neither RENAME_NOREPLACE nor hard links.
constexpr int kNoSafeRename = -1;

// Whether the file system of the folder that holds path (relative to the
// folder's descriptor) makes no hard links at all, whoever asks: a file of
// this program's own is made there and linked. A link refused for another
// reason (a file of another user's, with protected hard links) is then
// told apart from one the file system cannot make. False when no file can
// be made to ask with.
bool MakesNoHardLinks(int folder, const char* path) {
    const std::string_view whole(path);
    const std::size_t slash = whole.rfind('/');
    const std::string probe =
        std::string(slash == std::string_view::npos ? std::string_view() : whole.substr(0, slash + 1)) +
        ToUtf8(TemporaryNameFor(u".dovetailmoss-link"));
    const std::string link = probe + ".link";
    posix::UniqueFd made(::openat(folder, probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made) return false;
    const bool linked = ::linkat(folder, probe.c_str(), folder, link.c_str(), 0) == 0;
    const int failure = errno;
    if (linked) ::unlinkat(folder, link.c_str(), 0);
    ::unlinkat(folder, probe.c_str(), 0);
    return !linked && (failure == EPERM || failure == EOPNOTSUPP || failure == ENOSYS);
}

// from and to relative to their folders' descriptors (AT_FDCWD for paths);
// 0, the errno of the failure, or kNoSafeRename.
int RenameNoReplace(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::syscall(SYS_renameat2, fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without RENAME_NOREPLACE (network ones): link fails on
    // an existing target. Where there are no links either, a plain rename
    // would replace a file someone makes under the new name meanwhile, and
    // is never made.
    struct stat st;
    if (::fstatat(fromFolder, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EINVAL;
    if (::linkat(fromFolder, from, toFolder, to, 0) != 0) {
        const int failure = errno;
        return (failure == EPERM || failure == EOPNOTSUPP || failure == ENOSYS) && MakesNoHardLinks(toFolder, to)
                   ? kNoSafeRename
                   : failure;
    }
    if (::unlinkat(fromFolder, from, 0) == 0) return 0;
    // Failed is failed: the file keeps only its old name.
    const int failure = errno;
    ::unlinkat(toFolder, to, 0);
    return failure;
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
int RenameSeenFile(std::u16string_view from, std::u16string_view to, std::size_t nameAt, const FileIdentity& seen,
                   HeldFolder& folderHeld) {
    const posix::NativeName name(from.substr(nameAt));
    const posix::NativeName newName(to.substr(nameAt));
    if (name.empty() || newName.empty()) return EILSEQ;
    HeldFolder::State& held = folderHeld.Made();
    const std::u16string_view folder = from.substr(0, nameAt);
    if (held.fd && path::SameSpelling(held.folder, folder)) {
        const int failed = RenameNoReplace(held.fd.get(), name.c_str(), held.fd.get(), newName.c_str());
        // A folder held since an earlier pass may have been removed or
        // moved away: the file is looked for through the path again.
        if (failed != ENOENT) return failed;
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
    return RenameNoReplace(held.fd.get(), name.c_str(), held.fd.get(), newName.c_str());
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

HeldFolder::HeldFolder() noexcept = default;
HeldFolder::~HeldFolder() = default;

HeldFolder::State& HeldFolder::Made() {
    if (!state_) state_ = std::make_unique<State>();
    return *state_;
}

int ShellRename(const PathPair& pair) { return ShellRenameAnswer(pair).answer; }

FileAnswer ShellRenameAnswer(const PathPair& pair) {
    // A folder held for this rename alone: its file is still renamed only
    // where it was seen.
    HeldFolder once;
    return ShellRenameAnswer(pair, once);
}

FileAnswer ShellRenameAnswer(const PathPair& pair, HeldFolder& held) {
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
        if (pair.expected() && sameSpelling) return RenameSeenFile(fromPath, toPath, fromName, *pair.expected(), held);
        const std::string from = NativePath(fromPath);
        const std::string to = NativePath(toPath);
        if (from.empty() || to.empty()) return EILSEQ;
        if (!sameSpelling && !SameFolder(fromPath, toPath)) return EXDEV;
        return RenameNoReplace(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
    }();
    if (failed == 0) return {};
    if (failed == kNoSafeRename) return {1, FileError(FileOperation::kRename, pair.FromPath(), OwnRefusal::kNoSafeRename)};
    return {1, FileError(FileOperation::kRename, pair.FromPath(), static_cast<unsigned long>(failed))};
}

bool ShellRenameIsAtomic() { return true; }

int ShellDelete(const PathPair& pair) { return ShellDeleteAnswer(pair).answer; }

FileAnswer ShellDeleteAnswer(const PathPair& pair) {
    const std::u16string_view path = pair.FromPath();
    if (path.empty() || path.find(u'\0') != std::u16string_view::npos) {
        return {1, FileError(FileOperation::kDelete, path, static_cast<unsigned long>(EINVAL))};
    }
    if (::unlink(NativePath(path).c_str()) == 0) return {};
    const int failure = errno;
    return {1, FileError(FileOperation::kDelete, path, static_cast<unsigned long>(failure))};
}

}  // namespace dtm
