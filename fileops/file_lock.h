// The lock that lets one copy of the program at a time change the rename log.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "fileops/file_error.h"
#include "fileops/file_handle.h"

namespace dtm {

enum class LockResult {
    kHeld,
    kBusy,    // another holder has it
    kFailed,  // the lock file cannot be made or opened
};

struct LockAttempt {
    LockResult result = LockResult::kFailed;
    FileError error;  // the system's reason, unless held
};

// An exclusive lock shared by every process that uses the same lock path,
// released when the object goes or the process ends, however it ends. The
// lock file stays, so what it holds outlives its holders.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&&) noexcept = default;
    // Lets go of the lock held before, if any.
    FileLock& operator=(FileLock&&) noexcept = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock, trying again while another holder has it: pause runs
    // between the tries (it waits, or does what must go on meanwhile) until
    // timeoutMs have passed, and the lock is then busy. Without a time or a
    // pause, one try. A failure of any other kind is not tried again.
    LockAttempt Acquire(std::u16string_view lockPath, unsigned timeoutMs = 0, const std::function<void()>& pause = {});
    void Release() noexcept { file_.reset(); }
    bool held() const noexcept { return static_cast<bool>(file_); }
    // Whether the lock path still names the file the lock is held on: once
    // that file is deleted or replaced, another copy can take a lock of its
    // own beside this one.
    bool StillAtItsPath() const noexcept;

    // A value kept in the lock file for the holders that come after: 0 when
    // none was written yet (or the file was made anew).
    unsigned long long ReadToken() const noexcept;
    FileError WriteToken(unsigned long long token) const;

private:
    // The byte every holder locks in the lock file, on every platform: a
    // Windows build's lock on it (under Wine a record lock the Wine server
    // takes on the file) and a native one's record lock exclude each other.
    // It lies far past the token, which its holder reads and writes while
    // it holds the byte, and inside what a 32-bit file offset reaches.
    static constexpr unsigned long long kLockedByte = 0x7FFFFFF0;

    // One try: the platform's.
    LockAttempt TryAcquire(std::u16string_view lockPath);

    UniqueFileHandle file_;  // the open lock file, while the lock is held
    std::u16string path_;
};

}  // namespace dtm
