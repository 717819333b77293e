/*
 * Carries out the program's file operations with direct system calls: renaming and deleting,
 * reading and writing whole files, appending, and locking. The public functions that return int
 * give 0 for success and 1 for failure, and those with an error parameter put the system's text
 * for errno there through Fail or SystemErrorText. ReplaceFileContent and CreateNewFile share
 * WriteFileWith, which flushes before it reports success. AppendingFile and FileLock each keep a
 * descriptor in handle_, with kNone standing for none, while descriptors needed within one call
 * belong to a UniqueFd.
 */
#include "fileops/fileops.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "fileops/system.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

// Owns one descriptor and closes it when it goes out of scope; a negative value means none.
// Copying is ruled out because two owners would close the same number twice, and the second close
// could hit a file opened in between.
class UniqueFd {
public:
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const noexcept { return fd_; }
    // Ownership passes to the caller.
    int Release() noexcept { return std::exchange(fd_, -1); }
    explicit operator bool() const noexcept { return fd_ >= 0; }
    // Closes now and reports the result; don't retry close on EINTR.
    int Close() noexcept {
        const int fd = fd_;
        // Cleared before the close, so the destructor does not close the number again, whatever
        // the result.
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_;
};

// Paths reach the system as UTF-8.
std::string Native(std::u16string_view path) { return ToUtf8(path); }

// Renames without overwriting: the kernel checks for an existing target and renames in one step,
// which a separate look beforehand could not guarantee.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Other errors, EEXIST among them, are final. These two mean that the flag or the call itself
    // is not supported, so the fallback is tried.
    if (errno != EINVAL && errno != ENOSYS) return 1;
    // File systems without RENAME_NOREPLACE: link fails on an existing target.
    struct stat st;
    // The fallback is kept to plain files, since folders cannot be hard linked.
    if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 1;
    if (::link(from.c_str(), to.c_str()) != 0) return 1;
    // After the link both names lead to the same file; taking away the old one completes the
    // rename.
    return ::unlink(from.c_str()) == 0 ? 0 : 1;
}

// Compares device and file number rather than spelling, so "a/x" and "./a/y" count as being in one
// folder. If either folder cannot be looked at, the answer is false.
bool SameFolder(std::u16string_view from, std::u16string_view to) {
    auto folderOf = [](std::u16string_view p) {
        const std::u16string folder = path::Folder(p);
        // A bare name has no folder part, and stat fails on an empty path, so "." stands in for
        // it.
        return folder.empty() ? std::string(".") : Native(folder);
    };
    struct stat a, b;
    return ::stat(folderOf(from).c_str(), &a) == 0 && ::stat(folderOf(to).c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// Opens the file for reading and writing as a test and closes it again. Any failure to open gives
// 1, so a missing or read-only file counts as locked too.
int IsLocked(std::u16string_view path) {
    UniqueFd fd(::open(Native(path).c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    return fd ? 0 : 1;
}

// Gives 0 when the name is there. The look does not follow links, so one that leads nowhere is
// still found.
int FindName(std::u16string_view name) {
    struct stat st;
    return ::lstat(Native(name).c_str(), &st) == 0 ? 0 : 1;
}

int ShellRename(const PathPair& pair) {
    if (!pair.fits()) return 1;
    const std::string from = Native(pair.from());
    const std::string to = Native(pair.to());
    struct stat st;
    // The shell renames files one at a time; a folder is not this program's business.
    if (from.empty() || to.empty() || ::lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 1;
    // Keeps this a change of name within one folder; a move elsewhere is refused.
    if (!SameFolder(pair.from(), pair.to())) return 1;
    return RenameNoReplace(from, to);
}

// Deletes the pair's from name; to matters just for fits.
int ShellDelete(const PathPair& pair) {
    if (!pair.fits()) return 1;
    return ::unlink(Native(pair.from()).c_str()) == 0 ? 0 : 1;
}

// Follows links, unlike FindName: a link to a plain file counts, one that leads nowhere or to a
// folder does not.
bool FileExists(std::u16string_view path) {
    struct stat st;
    return ::stat(Native(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ReadWholeFile(std::u16string_view name, std::string& bytes, std::u16string& error,
                  unsigned long long maxBytes) {
    UniqueFd fd(::open(Native(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) {
        error = SystemErrorText(errno);
        return 1;
    }
    if (S_ISDIR(st.st_mode)) {
        error = SystemErrorText(EISDIR);
        return 1;
    }
    // Checked before the buffer is made. It limits the size at opening, not what is added while
    // reading.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = SystemErrorText(EFBIG);
        return 1;
    }
    // Filled apart from bytes, which therefore keeps its old content when a read fails.
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        // Room is also needed to see the end, since a read into no space returns 0 as well. A file
        // of 10 bytes fills the buffer, which grows to 4106; the next read returns 0, and the
        // final resize cuts it back to 10.
        if (done == content.size()) content.resize(content.size() + 4096);  // grew meanwhile
        const ssize_t got = ::read(fd.get(), content.data() + done, content.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = SystemErrorText(errno);
            return 1;
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    content.resize(done);
    bytes = std::move(content);
    return 0;
}

namespace {

// Reads errno, so it has to run before any other call that could change it, such as a close or
// unlink.
int Fail(std::u16string& error) {
    error = SystemErrorText(errno);
    return 1;
}

// Repeats after short writes and interruptions until the bytes are written; on false, errno holds
// the reason for Fail.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// Writes a file through to the disk, creating it with the flags given. A
// file it opened and could not write whole is closed and removed.
int WriteFileWith(const std::string& path, int flags, std::string_view bytes, std::u16string& error) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags, 0666));
    // Returns without an unlink: with O_EXCL the open fails because the file was there before, and
    // that file must stay.
    if (!fd) return Fail(error);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        Fail(error);
        fd.Close();
        ::unlink(path.c_str());
        return 1;
    }
    // Some file systems report a failed write as late as the close, so its result counts as well.
    if (fd.Close() != 0) {
        Fail(error);
        ::unlink(path.c_str());
        return 1;
    }
    return 0;
}

// Keeps the slash, so "/b" gives "/" and "a/b" gives "a/"; a bare name gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

int AppendingFile::Open(std::u16string_view name, std::u16string& error) {
    Close();
    const int fd = ::open(Native(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return Fail(error);
    handle_ = fd;
    return 0;
}

int AppendingFile::Append(std::string_view bytes, std::u16string& error) {
    return WriteAll(static_cast<int>(handle_), bytes) ? 0 : Fail(error);
}

int AppendingFile::Flush(std::u16string& error) {
    return ::fsync(static_cast<int>(handle_)) == 0 ? 0 : Fail(error);
}

// The handle is given up whatever happens, so Close afterwards does nothing. Both steps must
// succeed for 0; if both fail, error holds the text of the close.
int AppendingFile::FlushAndClose(std::u16string& error) {
    const int fd = static_cast<int>(handle_);
    handle_ = kNone;
    const bool flushed = ::fsync(fd) == 0;
    if (!flushed) Fail(error);
    // Don't retry close on EINTR.
    if (::close(fd) != 0) return Fail(error);
    return flushed ? 0 : 1;
}

void AppendingFile::Close() noexcept {
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
    handle_ = kNone;
}

int ReplaceFileContent(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    const std::string target = Native(name);
    // For "log" and process 42 this is "log.42.tmp". It lies beside the target because rename
    // works within one file system, where it swaps the content in one step: readers see the old
    // file or the new one.
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".tmp";
    if (WriteFileWith(temporary, O_CREAT | O_TRUNC, bytes, error) != 0) return 1;
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        Fail(error);
        ::unlink(temporary.c_str());
        return 1;
    }
    // The new name itself reaches the disk with the folder.
    UniqueFd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Done as far as possible: the content is in place by now, so the result stays 0 even if the
    // folder cannot be flushed.
    if (folder) ::fsync(folder.get());
    return 0;
}

int CreateNewFile(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    // O_EXCL makes this fail if the name exists, even as a link that leads nowhere.
    return WriteFileWith(Native(name), O_CREAT | O_EXCL, bytes, error);
}

// Follows links, so the version is that of the file a link leads to. If the look fails, the
// version is returned as it was made.
FileVersion VersionOf(std::u16string_view name) {
    struct stat st;
    FileVersion version;
    if (::stat(Native(name).c_str(), &st) != 0) return version;
    version.exists = true;
    version.folder = S_ISDIR(st.st_mode);
    version.size = static_cast<unsigned long long>(st.st_size);
    version.identity = (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
    version.modified = static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                       static_cast<unsigned long long>(st.st_mtim.tv_nsec);
    return version;
}

// Does not wait. A lock held before is released first, so a failed attempt leaves this object
// without one.
int FileLock::TryAcquire(std::u16string_view lockPath, bool& busy, std::u16string& error) {
    Release();
    busy = false;
    UniqueFd fd(::open(Native(lockPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd) return Fail(error);
    // flock locks go with the descriptor, so also with a killed process.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        // busy sets a lock held elsewhere, or an interrupted call, apart from real failures. Both
        // return 1 with a text in error, so callers need to look at busy.
        busy = errno == EWOULDBLOCK || errno == EINTR;
        return Fail(error);
    }
    // Until here fd closes the file on each early return; now handle_ keeps it open, and the lock
    // with it.
    handle_ = fd.Release();
    return 0;
}

// Gives 0 when fewer than 8 bytes can be read, as in a new, empty lock file, so a stored 0 looks
// the same as no token.
unsigned long long FileLock::ReadToken() const noexcept {
    unsigned long long token = 0;
    return ::pread(static_cast<int>(handle_), &token, sizeof token, 0) == sizeof token ? token : 0;
}

int FileLock::WriteToken(unsigned long long token) const noexcept {
    return ::pwrite(static_cast<int>(handle_), &token, sizeof token, 0) == sizeof token ? 0 : 1;
}

void FileLock::Release() noexcept {
    // Closing the descriptor is what gives up the lock. A second call finds kNone and does
    // nothing.
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
    handle_ = kNone;
}

// Puts the current folder in front of a relative name without resolving "..", "." or links. If
// that folder cannot be had, the name comes back unchanged.
std::u16string FullPath(std::u16string_view name) {
    if (!name.empty() && name.front() == u'/') return std::u16string(name);
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) return std::u16string(name);
    std::u16string folder = FromUtf8(buffer);
    // The root folder already ends in a slash: "/" and "x" give "/x", "/home" and "x" give
    // "/home/x".
    if (folder.empty() || folder.back() != u'/') folder += u'/';
    return folder + std::u16string(name);
}

namespace path {

std::u16string_view Delimiters() { return u"/"; }

}  // namespace path
}  // namespace dtm
