// Passes in processes of their own: killed at random moments, and two at
// once on one log. No file may lose its way back to its old name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "core/rename_log.h"
#include "fileops/decimal_text.h"
#include "fileops/utf.h"
#include "support/child_process.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::u16string Worker() { return test::HelperProgram(DTM_PASS_WORKER); }

// Files whose content is their own old name.
void MakeFiles(const test::TempDir& dir, const std::u16string& stem, int count) {
    for (int i = 0; i < count; ++i) {
        const std::u16string name = stem + DecimalText(i) + u".txt";
        test::WriteFile(dir.Path(name), ToUtf8(name));
    }
}

int RunToEnd(std::vector<std::u16string> args) {
    test::ChildProcess child(Worker(), args);
    return child.Wait();
}

// Checks that every file is under its old name or under a new name that the
// log file maps back to that old name, in the folder it is in; returns how
// many are away from home.
int CheckEveryFileHasAWayHome(const test::TempDir& dir, const std::u16string& logPath, int expectedFiles) {
    std::map<std::u16string, std::u16string> oldNameOf;
    if (test::Exists(logPath)) {
        const auto lines = DecodeLog(test::ReadFile(logPath));
        for (std::size_t k = 2; k < lines.size(); k += 3) {
            if (lines[k - 2] == dir.folder()) oldNameOf.emplace(lines[k], lines[k - 1]);
        }
    }
    int files = 0;
    int away = 0;
    for (const auto& entry : fs::directory_iterator(dir.root())) {
        ++files;
        const std::u16string name = entry.path().filename().u16string();
        const std::u16string oldName = FromUtf8(test::ReadFile(entry.path().u16string()));
        if (name == oldName) continue;
        ++away;
        const auto found = oldNameOf.find(name);
        EXPECT_TRUE(found != oldNameOf.end() && found->second == oldName)
            << ToUtf8(name) << " (really " << ToUtf8(oldName) << ") has no way home in the log";
    }
    EXPECT_EQ(files, expectedFiles);
    return away;
}

TEST(CrashSafety, KillingPassesAtRandomMomentsLosesNoOldName) {
    constexpr int kFiles = 300;
    test::TempDir work;
    test::TempDir files;
    const std::u16string log = work.Path(kRenameLogFileName);
    MakeFiles(files, u"写真", kFiles);

    // How long an unhurried pass over as many files takes here.
    Clock::duration pass;
    {
        test::TempDir calibration;
        MakeFiles(calibration, u"calibration", kFiles);
        const auto start = Clock::now();
        ASSERT_EQ(RunToEnd({u"rename", calibration.folder(), work.Path(u"calibration.txt")}), 0);
        pass = Clock::now() - start;
    }

    std::mt19937 random(std::random_device{}());
    constexpr int kKills = 16;
    int killedMidway = 0;
    for (int round = 0; round < kKills; ++round) {
        const std::u16string mode = round % 4 == 3 ? u"restore" : u"rename";
        test::ChildProcess child(Worker(), {mode, files.folder(), log});
        std::uniform_int_distribution<long long> delay(0, std::chrono::duration_cast<std::chrono::microseconds>(pass).count());
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        child.Kill();
        if (child.Wait() == -1) ++killedMidway;
        SCOPED_TRACE("after kill " + std::to_string(round));
        const int away = CheckEveryFileHasAWayHome(files, log, kFiles);
        if (away != 0 && away != kFiles) ++killedMidway;
    }
    EXPECT_GT(killedMidway, 0) << "no kill landed inside a pass";

    // A restore to the end brings every file home.
    for (int attempt = 0; attempt < 3 && CheckEveryFileHasAWayHome(files, log, kFiles) > 0; ++attempt) {
        RunToEnd({u"restore", files.folder(), log});
    }
    EXPECT_EQ(CheckEveryFileHasAWayHome(files, log, kFiles), 0);
}

TEST(CrashSafety, TwoCopiesOnOneLogLoseNoneOfEachOthersEntries) {
    constexpr int kFiles = 40;
    test::TempDir work;
    test::TempDir first;
    test::TempDir second;
    const std::u16string log = work.Path(kRenameLogFileName);
    MakeFiles(first, u"一", kFiles);
    MakeFiles(second, u"二", kFiles);
    {
        test::ChildProcess a(Worker(), {u"rename", first.folder(), log, u"--one-by-one"});
        test::ChildProcess b(Worker(), {u"rename", second.folder(), log, u"--one-by-one"});
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
    }
    EXPECT_EQ(CheckEveryFileHasAWayHome(first, log, kFiles), kFiles);
    EXPECT_EQ(CheckEveryFileHasAWayHome(second, log, kFiles), kFiles);
    EXPECT_EQ(DecodeLog(test::ReadFile(log)).size(), 6u * kFiles);

    // Each restores what the other renamed, at the same time.
    {
        test::ChildProcess a(Worker(), {u"restore", second.folder(), log, u"--one-by-one"});
        test::ChildProcess b(Worker(), {u"restore", first.folder(), log, u"--one-by-one"});
        EXPECT_EQ(a.Wait(), 0);
        EXPECT_EQ(b.Wait(), 0);
    }
    EXPECT_EQ(CheckEveryFileHasAWayHome(first, log, kFiles), 0);
    EXPECT_EQ(CheckEveryFileHasAWayHome(second, log, kFiles), 0);
    EXPECT_TRUE(DecodeLog(test::ReadFile(log)).empty());
}

}  // namespace
}  // namespace dtm
