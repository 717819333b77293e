#include "fileops/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fileops/posix/own_file.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {
namespace {

// How often a lock file deleted or replaced under a new holder is locked again.
constexpr int kRelocks = 100;

struct flock OneByte(short type, unsigned long long at) {
    struct flock byte {};
    byte.l_type = type;
    byte.l_whence = SEEK_SET;
    byte.l_start = static_cast<off_t>(at);
    byte.l_len = 1;
    return byte;
}

}  // namespace

LockAttempt FileLock::TryAcquire(std::u16string_view lockPath) {
    for (int relock = 0;; ++relock) {
        Release();
        posix::UniqueFd fd(::open(posix::NativePath(lockPath).c_str(), O_RDWR | O_CREAT | posix::kOwnFileFlags, posix::kOwnFileMode));
        if (!fd) return {LockResult::kFailed, posix::OpenFailure(FileOperation::kLock, lockPath)};
        if (FileError error = posix::CheckOwnFileToWrite(fd.get(), FileOperation::kLock, lockPath)) {
            return {LockResult::kFailed, std::move(error)};
        }
        // A record lock, which a Windows build under Wine meets (flock it
        // would not); one of the open file's own, so it goes with the
        // descriptor, also with a killed process, and two descriptors in one
        // process exclude each other.
        struct flock byte = OneByte(F_WRLCK, kLockedByte);
        if (::fcntl(fd.get(), F_OFD_SETLK, &byte) != 0) {
            const bool busy = errno == EAGAIN || errno == EACCES || errno == EINTR;
            return {busy ? LockResult::kBusy : LockResult::kFailed, posix::Failure(FileOperation::kLock, lockPath)};
        }
        file_ = posix::Shared(std::move(fd));
        path_ = lockPath;
        // A lock file deleted, or replaced, while this copy opened it is
        // locked by no one who opens the path now: the lock counts only on
        // the file the path names once it is held.
        if (StillAtItsPath()) return {LockResult::kHeld, {}};
        if (relock == kRelocks) {
            Release();
            return {LockResult::kBusy, FileError(FileOperation::kLock, lockPath, EAGAIN)};
        }
    }
}

bool FileLock::StillAtItsPath() const noexcept { return file_ && posix::NamesOpenFile(posix::Fd(file_), path_); }

unsigned long long FileLock::ReadToken() const noexcept {
    unsigned long long token = 0;
    return file_ && ::pread(posix::Fd(file_), &token, sizeof token, 0) == sizeof token ? token : 0;
}

FileError FileLock::WriteToken(unsigned long long token) const {
    if (!file_) return FileError(FileOperation::kWriteToken, path_, EBADF);
    const ssize_t put = ::pwrite(posix::Fd(file_), &token, sizeof token, 0);
    if (put == sizeof token) return {};
    // A short write leaves no errno of its own: the disk had no room.
    return put < 0 ? posix::Failure(FileOperation::kWriteToken, path_) : FileError(FileOperation::kWriteToken, path_, ENOSPC);
}

UniqueFileHandle FileLock::OpenToWait(std::u16string_view lockPath) {
    posix::UniqueFd fd(::open(posix::NativePath(lockPath).c_str(), O_RDWR | posix::kOwnFileFlags));
    if (!fd || posix::CheckPlainFile(fd.get(), FileOperation::kLock, lockPath)) return {};
    return posix::Shared(std::move(fd));
}

bool FileLock::MarkWaiting(const UniqueFileHandle& file) noexcept {
    // Shared, so that any number of copies can wait at once; one of the
    // open file's own, so that it goes with the waiter however it ends.
    struct flock byte = OneByte(F_RDLCK, kWaitingByte);
    return file && ::fcntl(posix::Fd(file), F_OFD_SETLK, &byte) == 0;
}

bool FileLock::MarkedByOthers(const UniqueFileHandle& file) noexcept {
    // Sees the record locks of every other open file, a Windows build's
    // under Wine (the Wine server's) among them, not this one's own.
    struct flock byte = OneByte(F_WRLCK, kWaitingByte);
    return file && ::fcntl(posix::Fd(file), F_OFD_GETLK, &byte) == 0 && byte.l_type != F_UNLCK;
}

bool FileLock::ReadAt(const UniqueFileHandle& file, unsigned long long at, unsigned char* bytes,
                      unsigned size) noexcept {
    return file && ::pread(posix::Fd(file), bytes, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
}

bool FileLock::WriteAt(const UniqueFileHandle& file, unsigned long long at, const unsigned char* bytes,
                       unsigned size) noexcept {
    return file && ::pwrite(posix::Fd(file), bytes, size, static_cast<off_t>(at)) == static_cast<ssize_t>(size);
}

LockHolder FileLock::Myself(HolderKind kind) noexcept { return {kind, false, static_cast<unsigned long>(::getpid())}; }

}  // namespace dtm
