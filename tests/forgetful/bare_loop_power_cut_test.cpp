// The console program's yardstick (bench/bare_loop.c) makes what a
// crash-safe renamer must: a rename run that ended well has every file under
// its new name, however the power is cut afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "cli_run.h"
#include "forgetful_mount.h"
#include "support/temp_dir.h"

namespace dtm::test {
namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(BareLoopPowerCut, ARenameRunThatEndedLeavesEveryFileUnderItsNewName) {
    if (const std::string why = ForgetfulUnusable(); !why.empty()) GTEST_SKIP() << "no FUSE here: " << why;
    constexpr int kFiles = 8;
    std::set<std::string> renamed;
    for (int i = 1; i <= kFiles; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "dovetailmoss%017d.txt", i);
        renamed.insert(name);
    }
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir underneath;
        TempDir mountPoint;
        // The files are on the disk before the power is on: only the run's own work can be lost.
        fs::create_directory(underneath.root() / "files");
        const CliResult made = RunProgram(underneath.folder(), {DTM_BARE_LOOP, "make", (underneath.root() / "files/").string(),
                                                                std::to_string(kFiles)});
        ASSERT_EQ(made.status, 0) << made.err;
        std::string report;
        {
            ForgetfulMount mount(underneath.root(), mountPoint.root());
            const CliResult run = RunProgram(mountPoint.folder(), {DTM_BARE_LOOP, "rename", "log.txt",
                                                                   (mountPoint.root() / "files/").string(),
                                                                   std::to_string(kFiles)});
            ASSERT_EQ(run.status, 0) << run.err;
            report = mount.Cut(seed);
        }
        EXPECT_EQ(NamesIn(underneath.root() / "files"), renamed) << report;
    }
}

}  // namespace
}  // namespace dtm::test
