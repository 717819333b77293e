#include "fileops/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "fileops/posix/own_file.h"
#include "fileops/system_error_text.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

struct FileLock::Impl {
    posix::UniqueFd fd;
};

void FileLock::DeleteImpl::operator()(Impl* impl) const noexcept { delete impl; }

int FileLock::TryAcquire(std::u16string_view lockPath, bool& busy, std::u16string& error) {
    Release();
    busy = false;
    posix::UniqueFd fd(::open(posix::NativePath(lockPath).c_str(), O_RDWR | O_CREAT | posix::kOwnFileFlags, 0666));
    if (!fd) return posix::FailOpen(error);
    if (posix::CheckPlainFile(fd.get(), error) != 0) return 1;
    // flock locks go with the descriptor, so also with a killed process.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK || errno == EINTR;
        return posix::Fail(error);
    }
    impl_.reset(new Impl{std::move(fd)});
    return 0;
}

unsigned long long FileLock::ReadToken() const noexcept {
    unsigned long long token = 0;
    return impl_ && ::pread(impl_->fd.get(), &token, sizeof token, 0) == sizeof token ? token : 0;
}

int FileLock::WriteToken(unsigned long long token, std::u16string& error) const {
    if (!impl_) {
        error = SystemErrorText(EBADF);
        return 1;
    }
    const ssize_t put = ::pwrite(impl_->fd.get(), &token, sizeof token, 0);
    if (put == sizeof token) return 0;
    // A short write leaves no errno of its own: the disk had no room.
    return put < 0 ? posix::Fail(error) : (error = SystemErrorText(ENOSPC), 1);
}

}  // namespace dtm
