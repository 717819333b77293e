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

// Which program holds a lock, as its holder wrote itself into the lock file.
enum class HolderKind : unsigned char { kUnknown = 0, kWindow = 1, kConsole = 2 };

struct LockHolder {
    HolderKind kind = HolderKind::kUnknown;  // unknown: a holder that wrote nothing (yet)
    bool windowsProcess = false;  // pid is a Windows process id (a Windows build's, under Wine too)
    unsigned long pid = 0;
};

// How Acquire waits while another holder has the lock.
struct LockWaitPlan {
    static constexpr unsigned kNoTimeout = ~0u;
    // How long it tries; kNoTimeout: for as long as a holder has it.
    unsigned timeoutMs = 0;
    // Runs between the tries: it waits, or does what must go on meanwhile.
    std::function<void()> pause;
    // Told once, at the first try that finds the lock held, whom the wait is for.
    std::function<void(const LockHolder&)> waiting;
    // For a holder that has just let the lock go to copies waiting for it:
    // it lets them take it before it tries again, for up to about yieldMs.
    unsigned yieldMs = 0;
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
    // The same, as the plan says. While it waits it leaves a waiting mark in
    // the lock file (a shared lock on a byte of its own, which goes with the
    // process however it ends), so that a holder with a long pass can let it
    // in between two pieces of its work (OthersWaiting).
    LockAttempt Acquire(std::u16string_view lockPath, const LockWaitPlan& plan);
    // Lets go of the lock, and of the holder written into its file.
    void Release() noexcept;
    ~FileLock() { Release(); }
    bool held() const noexcept { return static_cast<bool>(file_); }
    // Whether the lock path still names the file the lock is held on: once
    // that file is deleted or replaced, another copy can take a lock of its
    // own beside this one.
    bool StillAtItsPath() const noexcept;

    // A value kept in the lock file for the holders that come after: 0 when
    // none was written yet (or the file was made anew).
    unsigned long long ReadToken() const noexcept;
    FileError WriteToken(unsigned long long token) const;

    // Writes this process into the lock file as the lock's holder, for the
    // copies that wait to say whom they wait for. A holder that cannot write
    // it holds the lock all the same: they then wait for one they cannot name.
    void WriteHolder(HolderKind kind) const noexcept;
    // Whether another copy waits for the lock this one holds (or, without
    // the lock, for whoever holds it).
    bool OthersWaiting() const noexcept { return MarkedByOthers(file_); }

    // The byte every holder locks in the lock file, on every platform: a
    // Windows build's lock on it (under Wine a record lock the Wine server
    // takes on the file) and a native one's record lock exclude each other.
    // It lies far past the token, which its holder reads and writes while
    // it holds the byte, and inside what a 32-bit file offset reaches.
    static constexpr unsigned long long kLockedByte = 0x7FFFFFF0;
    // The byte every waiting copy holds a shared lock on while it waits:
    // the waiting mark, which a native holder tests without taking it and a
    // Windows one by taking it for a moment.
    static constexpr unsigned long long kWaitingByte = kLockedByte + 1;

private:
    // Where the holder's record lies: after the token, a record of
    // kHolderBytes that starts with kHolderTag, binary like the token, so
    // that the lock file never reads as text, let alone as a log.
    static constexpr unsigned long long kHolderAt = 8;
    static constexpr unsigned kHolderBytes = 16;

    // One try: the platform's.
    LockAttempt TryAcquire(std::u16string_view lockPath);

    // The platform's parts of the wait, on a file opened by OpenToWait: the
    // lock file opened beside its holder, or none when it cannot be.
    static UniqueFileHandle OpenToWait(std::u16string_view lockPath);
    // False when the mark could not be made now: a holder on Windows looks
    // for marks by locking their byte for a moment, and the mark is then
    // made at the next look.
    static bool MarkWaiting(const UniqueFileHandle& file) noexcept;
    // Whether a waiting mark other than one made through file is there.
    static bool MarkedByOthers(const UniqueFileHandle& file) noexcept;
    static bool ReadAt(const UniqueFileHandle& file, unsigned long long at, unsigned char* bytes, unsigned size) noexcept;
    static bool WriteAt(const UniqueFileHandle& file, unsigned long long at, const unsigned char* bytes,
                        unsigned size) noexcept;
    // This process as a holder of that kind.
    static LockHolder Myself(HolderKind kind) noexcept;
    static LockHolder ReadHolder(const UniqueFileHandle& file) noexcept;

    UniqueFileHandle file_;  // the open lock file, while the lock is held
    std::u16string path_;
};

}  // namespace dtm
