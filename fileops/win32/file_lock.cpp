#include "fileops/file_lock.h"

#include <windows.h>

#include <string>
#include <utility>

#include "fileops/win32/own_file.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

// Shared with the copies that wait, which read the holder's record and mark
// that they wait; the byte locks are what keeps every holder but one out.
constexpr DWORD kLockFileSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;

OVERLAPPED At(unsigned long long offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

}  // namespace

LockAttempt FileLock::TryAcquire(std::u16string_view lockPath) {
    constexpr FileOperation kLock = FileOperation::kLock;
    Release();
    const std::u16string target(lockPath);
    // The system closes it, and lets go of its byte locks, when the process
    // ends, however it ends. The file itself stays: the change token it
    // holds must reach the next holder.
    win32::UniqueFile file(::CreateFileW(win32::Wide(target), GENERIC_READ | GENERIC_WRITE, kLockFileSharing, nullptr,
                                         OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_HIDDEN | win32::kOwnFileFlags, nullptr));
    if (file) {
        if (FileError problem = win32::OwnFileToWriteProblem(file.get(), kLock, lockPath)) {
            return {LockResult::kFailed, std::move(problem)};
        }
        // The byte lock keeps other Windows copies out, and a native copy
        // beside Wine too, which meets it as a record lock.
        OVERLAPPED at = At(kLockedByte);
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
    // A sharing violation means another holder (an older build, which
    // opened the file without sharing). Access is also denied to a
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

UniqueFileHandle FileLock::OpenToWait(std::u16string_view lockPath) {
    win32::UniqueFile file(::CreateFileW(win32::Wide(std::u16string(lockPath)), GENERIC_READ | GENERIC_WRITE,
                                         kLockFileSharing, nullptr, OPEN_EXISTING, win32::kOwnFileFlags, nullptr));
    if (!file || win32::OwnFileToWriteProblem(file.get(), FileOperation::kLock, lockPath)) return {};
    return win32::Shared(std::move(file));
}

bool FileLock::MarkWaiting(const UniqueFileHandle& file) noexcept {
    // Shared, so that any number of copies can wait at once; it goes with
    // the handle, so with the waiter however it ends.
    OVERLAPPED at = At(kWaitingByte);
    return file && ::LockFileEx(win32::Handle(file), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

bool FileLock::MarkedByOthers(const UniqueFileHandle& file) noexcept {
    // An exclusive lock cannot be had beside anyone's shared one, a native
    // copy's record lock included; had, it is let go at once.
    if (!file) return false;
    OVERLAPPED at = At(kWaitingByte);
    if (::LockFileEx(win32::Handle(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        at = At(kWaitingByte);
        ::UnlockFileEx(win32::Handle(file), 0, 1, 0, &at);
        return false;
    }
    return ::GetLastError() == ERROR_LOCK_VIOLATION;
}

bool FileLock::ReadAt(const UniqueFileHandle& file, unsigned long long at, unsigned char* bytes,
                      unsigned size) noexcept {
    OVERLAPPED from = At(at);
    DWORD got = 0;
    return file && ::ReadFile(win32::Handle(file), bytes, size, &got, &from) && got == size;
}

bool FileLock::WriteAt(const UniqueFileHandle& file, unsigned long long at, const unsigned char* bytes,
                       unsigned size) noexcept {
    OVERLAPPED to = At(at);
    DWORD put = 0;
    return file && ::WriteFile(win32::Handle(file), bytes, size, &put, &to) && put == size;
}

LockHolder FileLock::Myself(HolderKind kind) noexcept { return {kind, true, ::GetCurrentProcessId()}; }

}  // namespace dtm
