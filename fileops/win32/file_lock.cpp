#include "fileops/file_lock.h"

#include <windows.h>

#include <string>
#include <utility>

#include "fileops/system_error_text.h"
#include "fileops/win32/own_file.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {

struct FileLock::Impl {
    win32::UniqueFile file;
};

void FileLock::DeleteImpl::operator()(Impl* impl) const noexcept { delete impl; }

int FileLock::TryAcquire(std::u16string_view lockPath, bool& busy, std::u16string& error) {
    Release();
    busy = false;
    const std::u16string target(lockPath);
    // Opened by one process at a time; the system closes it when the process
    // ends, however it ends. The file itself stays: the change token it
    // holds must reach the next holder.
    win32::UniqueFile file(::CreateFileW(win32::Wide(target), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_HIDDEN | win32::kOwnFileFlags, nullptr));
    if (file) {
        if (const DWORD problem = win32::OwnFileProblem(file.get())) {
            error = SystemErrorText(problem);
            return 1;
        }
        impl_.reset(new Impl{std::move(file)});
        return 0;
    }
    const DWORD code = ::GetLastError();
    // A sharing violation means another holder. Access is also denied to a
    // lock file that is being deleted (by a copy that removed it as its last
    // holder) for as long as it still stands; its attributes then cannot be
    // read either, unlike those of a folder or a read-only file of that name.
    busy = code == ERROR_SHARING_VIOLATION ||
           (code == ERROR_ACCESS_DENIED && ::GetFileAttributesW(win32::Wide(target)) == INVALID_FILE_ATTRIBUTES &&
            ::GetLastError() == ERROR_ACCESS_DENIED);
    error = SystemErrorText(code);
    return 1;
}

unsigned long long FileLock::ReadToken() const noexcept {
    unsigned long long token = 0;
    OVERLAPPED at{};
    DWORD got = 0;
    if (!impl_ || !::ReadFile(impl_->file.get(), &token, sizeof token, &got, &at) || got != sizeof token) return 0;
    return token;
}

int FileLock::WriteToken(unsigned long long token, std::u16string& error) const {
    if (!impl_) {
        error = SystemErrorText(ERROR_INVALID_HANDLE);
        return 1;
    }
    OVERLAPPED at{};
    DWORD put = 0;
    ::SetLastError(0);
    if (::WriteFile(impl_->file.get(), &token, sizeof token, &put, &at) && put == sizeof token) return 0;
    // A short write leaves no error of its own: the disk had no room.
    const DWORD code = ::GetLastError();
    error = SystemErrorText(code != 0 ? code : ERROR_DISK_FULL);
    return 1;
}

}  // namespace dtm
