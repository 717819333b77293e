// A copy of the console program that waits for the log's lock for as long
// as it is held, and a long pass of another copy that lets it in between
// its files.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "fileops/file_lock.h"
#include "lock_wait_fixture.h"
#include "posix/cli_process.h"

namespace dtm {
namespace {

using std::chrono::milliseconds;

class PosixLockWaitTest : public test::LockWaitFixture {};

TEST_F(PosixLockWaitTest, WithoutWaitItSaysAtOnceThatItWaitsAndWaitsUntilTheLockGoes) {
    Make(u"a.txt");
    FileLock held = Hold();
    // The holder sees a copy that waits by its mark, which goes with the copy, killed too.
    EXPECT_FALSE(held.OthersWaiting());
    {
        test::CliProcess killed(dir.folder(), {"rename", "a.txt"});
        EXPECT_TRUE(test::CliProcess::Within(milliseconds(5000), [&] { return !killed.Err().empty(); }));
        EXPECT_TRUE(held.OthersWaiting());
        killed.Kill();
        EXPECT_FALSE(held.OthersWaiting());
    }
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

// A long rename pass of one copy, and a restore of one file by another
// started during it: the restore is done while the pass goes on, and the
// pass then ends with every file renamed and logged.
TEST_F(PosixLockWaitTest, ALongPassLetsAWaitingCopyInBetweenItsGroups) {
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

// Two long passes at once take turns with the lock between their files,
// each reading the log again as the other left it: every file of both is
// renamed, each with exactly one entry.
TEST_F(PosixLockWaitTest, TwoLongPassesTakingTurnsKeepEveryEntry) {
    constexpr int kEach = 10000;
    for (const char letter : {'a', 'b'}) {
        std::string list;
        for (int i = 0; i < kEach; ++i) {
            const std::string name = letter + std::to_string(100000 + i) + ".txt";
            test::WriteFile(dir.Path(FromUtf8(name)), name);
            list += name + "\n";
        }
        test::WriteFile(dir.Path(FromUtf8(std::string(1, letter) + ".list")), list);
    }
    test::CliProcess a(dir.folder(), {"rename", "--from", "a.list"});
    test::CliProcess b(dir.folder(), {"rename", "--from", "b.list"});
    ASSERT_TRUE(a.EndedWithin(milliseconds(120000)));
    ASSERT_TRUE(b.EndedWithin(milliseconds(120000)));
    EXPECT_EQ(a.status(), 0) << a.Err();
    EXPECT_EQ(b.status(), 0) << b.Err();
    EXPECT_EQ(test::Lines(a.Out()).size() + test::Lines(b.Out()).size(), 2u * kEach);
    const std::vector<std::u16string> lines = LogLines();
    ASSERT_EQ(lines.size(), 3u * 2 * kEach);
    std::set<std::u16string> olds, news;
    for (std::size_t i = 0; i + 2 < lines.size(); i += 3) {
        olds.insert(lines[i + 1]);
        news.insert(lines[i + 2]);
        if (test::ReadFile(dir.Path(lines[i + 2])) != ToUtf8(lines[i + 1])) ADD_FAILURE() << ToUtf8(lines[i + 2]);
    }
    EXPECT_EQ(olds.size(), 2u * kEach);
    EXPECT_EQ(news.size(), 2u * kEach);
}

}  // namespace
}  // namespace dtm
