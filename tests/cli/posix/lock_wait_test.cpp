// A copy of the console program that finds the log's lock held: it says at
// once whom it waits for, waits as --wait says, and a long pass of another
// copy lets it in between its groups.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "cli/lock_wait.h"
#include "cli_fixture.h"
#include "fileops/file_lock.h"
#include "posix/cli_process.h"

namespace dtm {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

class LockWaitTest : public test::CliFixture {
protected:
    // The line a copy writes when it begins to wait for this test process,
    // which holds the lock as a console program would.
    std::string WaitingLine() const {
        const LockHolder me{HolderKind::kConsole, false, static_cast<unsigned long>(::getpid())};
        return "dovetailmoss-cli: " + Say(say.waitingForLock, {cli::HolderText(me), dir.folder()});
    }
    std::string BusyLine() const { return "dovetailmoss-cli: " + Say({NoticeKind::kLogBusy, log}); }

    long long MsSince(Clock::time_point start) const {
        return std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    }
};

TEST_F(LockWaitTest, AWaitingCopySaysAtOnceWhomItWaitsForAndWaitsAsToldToo) {
    Make(u"a.txt");
    FileLock held;
    ASSERT_EQ(held.Acquire(dir.Path(u"dovetailmoss_rename.txt.lock")).result, LockResult::kHeld);
    held.WriteHolder(HolderKind::kConsole);
    // The process id is what names this holder: it must be in the line.
    ASSERT_NE(WaitingLine().find(" " + std::to_string(::getpid()) + ")"), std::string::npos) << WaitingLine();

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
        const auto start = Clock::now();
        const test::CliResult result = Run(args);
        const long long took = MsSince(start);
        EXPECT_EQ(result.status, 1) << c.wait.back();
        EXPECT_EQ(test::Lines(result.err), c.err) << c.wait.back();
        EXPECT_GE(took, c.atLeastMs) << c.wait.back();
        EXPECT_LT(took, c.atLeastMs + 10000) << c.wait.back();
        EXPECT_TRUE(Holds(u"a.txt")) << c.wait.back();
        std::cout << "rename " << c.wait.front() << ": gave up after " << took << " ms\n";
    }

    // Without --wait it waits for as long as the lock is held, and says so at once.
    test::CliProcess waiting(dir.folder(), {"rename", "a.txt"});
    const auto start = Clock::now();
    EXPECT_TRUE(test::CliProcess::Within(milliseconds(5000), [&] { return !waiting.Err().empty(); }));
    std::cout << "the waiting line came after " << MsSince(start) << " ms\n";
    EXPECT_EQ(test::Lines(waiting.Err()), std::vector<std::string>{WaitingLine()});
    // Past the old limit of 15 s, it still waits.
    EXPECT_FALSE(waiting.EndedWithin(milliseconds(16000))) << waiting.Err();
    EXPECT_TRUE(Holds(u"a.txt"));
    held.Release();
    ASSERT_TRUE(waiting.EndedWithin(milliseconds(10000)));
    EXPECT_EQ(waiting.status(), 0) << waiting.Err();
    EXPECT_FALSE(test::Exists(dir.Path(u"a.txt")));
    EXPECT_EQ(test::Lines(waiting.Out()).size(), 1u);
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

// A long rename pass of one copy, and a restore of one file by another
// started during it: the restore is done while the pass goes on, and the
// pass then ends with every file renamed and logged.
TEST_F(LockWaitTest, ALongPassLetsAWaitingCopyInBetweenItsGroups) {
    constexpr int kFiles = 20000;
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
        const std::u16string name = u"f" + FromUtf8(std::to_string(100000 + i)) + u".txt";
        test::WriteFile(dir.Path(name), "");
        list += ToUtf8(name) + "\n";
    }
    test::WriteFile(dir.Path(u"list.txt"), list);
    Make(u"late.txt");
    const test::CliResult first = Run({"rename", "late.txt"});
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string lateNew = test::Fields(test::Lines(first.out).at(0)).back();

    test::CliProcess pass(dir.folder(), {"rename", "--from", "list.txt"});
    // Under way: its first groups are renamed.
    ASSERT_TRUE(test::CliProcess::Within(milliseconds(20000), [&] { return !pass.Out().empty() || pass.Ended(); }));
    ASSERT_FALSE(pass.Ended()) << "the pass was over before the restore began; status " << pass.status();
    const auto start = Clock::now();
    const test::CliResult restore = Run({"restore", lateNew});
    const long long took = MsSince(start);
    const bool passWentOn = !pass.Ended();
    std::cout << "a one-file restore during a pass over " << kFiles << " files took " << took << " ms\n";
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_TRUE(passWentOn) << "the restore waited for the whole pass (" << took << " ms)";
    EXPECT_TRUE(Holds(u"late.txt"));

    ASSERT_TRUE(pass.EndedWithin(milliseconds(120000)));
    EXPECT_EQ(pass.status(), 0) << pass.Err();
    EXPECT_EQ(test::Lines(pass.Out()).size(), static_cast<std::size_t>(kFiles));
    // Every file of the pass renamed and logged; the restored one's entry gone.
    const std::vector<std::u16string> lines = LogLines();
    EXPECT_EQ(lines.size(), 3u * kFiles);
    int renamed = 0;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        EXPECT_NE(lines[i + 1], u"late.txt");
        if (test::Exists(dir.Path(lines[i + 2])) && !test::Exists(dir.Path(lines[i + 1]))) ++renamed;
    }
    EXPECT_EQ(renamed, kFiles);
}

}  // namespace
}  // namespace dtm
