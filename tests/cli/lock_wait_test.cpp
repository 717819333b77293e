// A copy of the console program that finds the log's lock held: it says
// whom it waits for, and waits as --wait says. On Windows the lock is held
// by this test process as the window would hold it; elsewhere as another
// console program would.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/lock_wait.h"
#include "cli_fixture.h"
#include "fileops/file_lock.h"
#include "lock_wait_fixture.h"
#include "support/held_byte.h"

namespace dtm {
namespace {

class LockWaitTest : public test::LockWaitFixture {};

TEST_F(LockWaitTest, AWaitingCopySaysWhomItWaitsForAndGivesUpAsToldTo) {
    Make(u"a.txt");
    FileLock held = Hold();

    struct Case {
        std::vector<std::string> wait;
        std::vector<std::string> err;
        long long atLeastMs;
    };
    const Case cases[] = {
        {{"--wait", "0"}, {BusyLine()}, 0},
        {{"--wait=0"}, {BusyLine()}, 0},
        {{"--wait", "2"}, {WaitingLine(), BusyLine()}, 2000},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"rename"};
        args.insert(args.end(), c.wait.begin(), c.wait.end());
        args.push_back("a.txt");
        // Meanwhile the holder looks for the waiting copy's mark, which only
        // a copy that waits leaves, and which goes with it.
        const auto start = Clock::now();
        std::atomic<bool> over{false};
        test::CliResult result;
        std::thread copy([&] {
            result = Run(args);
            over = true;
        });
        bool marked = false;
        while (!over) {
            marked = marked || held.OthersWaiting();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        copy.join();
        const long long took = MsSince(start);
        EXPECT_EQ(marked, c.atLeastMs > 0) << c.wait.back();
        EXPECT_FALSE(held.OthersWaiting()) << c.wait.back();
        EXPECT_EQ(result.status, 1) << c.wait.back();
        EXPECT_EQ(test::Lines(result.err), c.err) << c.wait.back();
        EXPECT_GE(took, c.atLeastMs) << c.wait.back();
        EXPECT_LT(took, c.atLeastMs + 10000) << c.wait.back();
        EXPECT_TRUE(Holds(u"a.txt")) << c.wait.back();
        std::cout << "rename " << c.wait.front() << ": gave up after " << took << " ms\n";
    }
}

// A holder on Windows looks for waiting copies by locking the mark's byte
// for a moment: a copy whose first mark meets that look marks itself at
// its next one, and is seen.
TEST_F(LockWaitTest, ACopyWhoseMarkMeetsTheHoldersLookMarksItselfThereafter) {
    Make(u"a.txt");
    FileLock held = Hold();
    auto look = std::make_unique<test::HeldByte>(dir.Path(u"dovetailmoss_rename.txt.lock"), FileLock::kWaitingByte);
    test::CliResult result;
    std::thread copy([&] { result = Run({"rename", "--wait", "8", "a.txt"}); });
    // Long enough for the copy to start and begin to wait meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    look.reset();
    const auto start = Clock::now();
    bool marked = false;
    while (!marked && MsSince(start) < 4000) {
        marked = held.OthersWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    held.Release();
    copy.join();
    EXPECT_TRUE(marked) << "the holder never saw the copy that waited";
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST_F(LockWaitTest, WaitTakesOnlyAWholeNumberOfSecondsWithinItsRange) {
    Make(u"a.txt");
    for (const std::string bad : {"", "x", "-1", "1.5", "4000001", "99999999999"}) {
        const test::CliResult result = Run({"rename", "--wait", bad, "a.txt"});
        EXPECT_EQ(result.status, 2) << bad;
        ASSERT_FALSE(test::Lines(result.err).empty()) << bad;
        EXPECT_EQ(test::Lines(result.err).front(), "dovetailmoss-cli: " + Say(say.optionNeedsSeconds, {u"--wait"}))
            << bad;
    }
    EXPECT_EQ(Run({"rename", "a.txt", "--wait"}).status, 2);
    EXPECT_EQ(Run({"list", "--wait", "1"}).status, 2);
    EXPECT_TRUE(Holds(u"a.txt"));
    EXPECT_EQ(Run({"rename", "--wait", "4000000", "a.txt"}).status, 0);
}

}  // namespace
}  // namespace dtm
