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
        struct flock byte {};
        byte.l_type = F_WRLCK;
        byte.l_whence = SEEK_SET;
        byte.l_start = static_cast<off_t>(kLockedByte);
        byte.l_len = 1;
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

}  // namespace dtm
