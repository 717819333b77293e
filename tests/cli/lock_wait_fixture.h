// A test of the console program's wait for the log's lock, which this test
// process holds: the lines the program then says.
#pragma once

#include <chrono>
#include <string>

#include "cli/lock_wait.h"
#include "cli_fixture.h"
#include "fileops/file_lock.h"

namespace dtm::test {

class LockWaitFixture : public CliFixture {
protected:
    using Clock = std::chrono::steady_clock;

    // This process as the holder: the window on Windows (whose lock a
    // Windows copy can only meet from another process), a console program
    // elsewhere.
    LockHolder Me() const {
        const bool windows = OwnProcessIdIsWindows();
        return {windows ? HolderKind::kWindow : HolderKind::kConsole, windows, OwnProcessId()};
    }
    FileLock Hold() const {
        FileLock held;
        EXPECT_EQ(held.Acquire(dir.Path(u"dovetailmoss_rename.txt.lock")).result, LockResult::kHeld);
        held.WriteHolder(Me().kind);
        // The process id is what names this holder: it must be in the line.
        EXPECT_NE(WaitingLine().find(" " + std::to_string(Me().pid) + ")"), std::string::npos) << WaitingLine();
        return held;
    }
    // The line a copy writes when it begins to wait for this process.
    std::string WaitingLine() const {
        return "dovetailmoss-cli: " + Say(say.waitingForLock, {cli::HolderText(Me()), dir.folder()});
    }
    std::string BusyLine() const { return "dovetailmoss-cli: " + Say({NoticeKind::kLogBusy, log}); }

    static long long MsSince(Clock::time_point start) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    }
};

}  // namespace dtm::test
