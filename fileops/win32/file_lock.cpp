#include "fileops/file_lock.h"

#include <windows.h>

#include <string>
#include <utility>

#include "fileops/win32/own_file.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {

LockAttempt FileLock::TryAcquire(std::u16string_view lockPath) {
    constexpr FileOperation kLock = FileOperation::kLock;
    Release();
    const std::u16string target(lockPath);
    // Opened by one process at a time; the system closes it when the process
    // ends, however it ends. The file itself stays: the change token it
    // holds must reach the next holder.
    win32::UniqueFile file(::CreateFileW(win32::Wide(target), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_HIDDEN | win32::kOwnFileFlags, nullptr));
    if (file) {
        if (FileError problem = win32::OwnFileToWriteProblem(file.get(), kLock, lockPath)) {
            return {LockResult::kFailed, std::move(problem)};
        }
        // The sharing keeps other Windows copies out; a native copy beside
        // Wine sees only a byte lock, so that is taken too.
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(kLockedByte);
        at.OffsetHigh = static_cast<DWORD>(kLockedByte >> 32);
        if (!::LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
            const DWORD code = ::GetLastError();
            return {code == ERROR_LOCK_VIOLATION ? LockResult::kBusy : LockResult::kFailed,
                    FileError(kLock, lockPath, code)};
        }
        file_ = win32::Shared(std::move(file));
        path_ = target;
        return {LockResult::kHeld, {}};
    }
    const DWORD code = ::GetLastError();
    // A sharing violation means another holder. Access is also denied to a
    // lock file that is being deleted (by a copy that removed it as its last
    // holder) for as long as it still stands; its attributes then cannot be
    // read either, unlike those of a folder or a read-only file of that name.
    const bool busy =
        code == ERROR_SHARING_VIOLATION ||
        (code == ERROR_ACCESS_DENIED && ::GetFileAttributesW(win32::Wide(target)) == INVALID_FILE_ATTRIBUTES &&
         ::GetLastError() == ERROR_ACCESS_DENIED);
    return {busy ? LockResult::kBusy : LockResult::kFailed, FileError(kLock, lockPath, code)};
}

// Opened without delete sharing: nobody can remove or replace it while held.
bool FileLock::StillAtItsPath() const noexcept { return held(); }

unsigned long long FileLock::ReadToken() const noexcept {
    unsigned long long token = 0;
    OVERLAPPED at{};
    DWORD got = 0;
    if (!file_ || !::ReadFile(win32::Handle(file_), &token, sizeof token, &got, &at) || got != sizeof token) return 0;
    return token;
}

FileError FileLock::WriteToken(unsigned long long token) const {
    constexpr FileOperation kWriteToken = FileOperation::kWriteToken;
    if (!file_) return FileError(kWriteToken, path_, ERROR_INVALID_HANDLE);
    OVERLAPPED at{};
    DWORD put = 0;
    ::SetLastError(0);
    if (::WriteFile(win32::Handle(file_), &token, sizeof token, &put, &at) && put == sizeof token) return {};
    // A short write leaves no error of its own: the disk had no room.
    const DWORD code = ::GetLastError();
    return FileError(kWriteToken, path_, code != 0 ? code : ERROR_DISK_FULL);
}

}  // namespace dtm
