// What the renaming passes need from the world around them: the pending list,
// a place to show messages, a clock, and what to do while another copy of
// the program holds the log. The window supplies the real ones; tests supply
// a vector, a recorder, a frozen clock and a counting wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/notice.h"
#include "fileops/clock.h"
#include "fileops/file_lock.h"
#include "fileops/file_presence.h"

namespace dtm {

// A file waiting for a pass: its name and its folder, which ends with the
// platform's separator, so folder + name is the full path.
struct PendingRow {
    std::u16string name;
    std::u16string folder;
    // What the path named when the row was taken, where that was looked at
    // moments before the pass (see RenameLogFile::NoteOwnFilesBeforeIntake).
    std::optional<FileIdentity> seen = {};
};

class PendingList {
public:
    virtual ~PendingList() = default;
    virtual std::size_t Count() const = 0;
    // Row i counted from the first, i < Count(): the rename pass looks ahead
    // to put the entries of several files on the disk with one flush.
    PendingRow Row(std::size_t i) const {
        PendingRow row;
        CopyRow(i, row);
        return row;
    }
    // The same, put in row in place of what it held: a pass keeps one row
    // from file to file, whose strings then keep their room.
    virtual void CopyRow(std::size_t i, PendingRow& row) const = 0;
    // What became of the first row, which then leaves the list: renamed to
    // newName in its folder, restored to target, or left as it is on the
    // disk (the pass has said why).
    virtual void Renamed(std::u16string_view newName) = 0;
    virtual void Restored(std::u16string_view target) = 0;
    virtual void RemoveFirst() = 0;
    // A file was renamed; the rename pass says so (Renamed) once its folder
    // is flushed, later and for many files at once. The list is unchanged
    // meanwhile: a front end may answer its messages here.
    virtual void Renaming() {}
    // True once the pass is asked to stop (the window is being closed): it
    // stops before its next group of files, and the rows left stay.
    virtual bool StopAsked() const { return false; }
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns once the user has read the front end's words for it.
    virtual void Tell(const Notice& notice) = 0;
};

// What a change to the log does while another copy of the program holds
// the log's lock. The window handles its messages meanwhile and says in its
// caption that it waits; elsewhere the thread sleeps.
class LockWait {
public:
    virtual ~LockWait() = default;
    // The wait begins: holder is whom it is for, as far as the lock file
    // tells, and logPath the log it is for. Said at the first try that
    // finds the lock held, before the first Pause.
    virtual void Waiting(const LockHolder& /*holder*/, std::u16string_view /*logPath*/) {}
    // Returns after about ms milliseconds.
    virtual void Pause(unsigned ms) = 0;
    // The wait is over, however it ended; called only after a Pause.
    virtual void Over() noexcept {}
};

class SleepingWait final : public LockWait {
public:
    void Pause(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading Read() = 0;
    // The tick alone, for a caller that only times things.
    virtual std::uint32_t Tick() { return Read().tick; }
};

class SystemClock final : public Clock {
public:
    ClockReading Read() override { return reader_.Read(); }
    std::uint32_t Tick() override { return ReadSystemTick(); }

private:
    SystemClockReader reader_;
};

}  // namespace dtm
