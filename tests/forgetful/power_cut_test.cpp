// The real console program on a disk that forgets: each command killed at a
// random moment, the power cut, the disk mounted again and the next start's
// recovery (restore --all) run (power_cut_rounds.h).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli_fixture.h"
#include "cli_run.h"
#include "fileops/utf.h"
#include "forgetful_mount.h"
#include "power_cut_rounds.h"

extern char** environ;

namespace dtm::test {
namespace {

namespace fs = std::filesystem;

// The console program started in a working folder and killed when the test
// says; its output goes nowhere.
class KilledRun {
public:
    KilledRun(const fs::path& workingFolder, const std::vector<std::string>& args) {
        std::vector<std::string> strings{ToUtf8(BuiltCli())};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        const int started = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        if (started != 0) throw std::runtime_error("cannot start " + strings[0] + ": errno " + std::to_string(started));
    }
    ~KilledRun() { KillAndWait(); }
    KilledRun(const KilledRun&) = delete;
    KilledRun& operator=(const KilledRun&) = delete;

    // True when the kill came before the program ended.
    bool KillAndWait() {
        if (pid_ < 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status);
    }

private:
    pid_t pid_ = -1;
};

struct Command {
    const char* name;
    bool renamedFirst;  // the files are renamed before the command runs
    int removedFirst;   // of those, this many in a hundred removed by the user
    std::vector<std::string> (*args)(const Scene& scene);
};

std::vector<std::string> Rename(const Scene& scene) {
    std::vector<std::string> args{"rename"};
    for (int i = 0; i < scene.Files(); ++i) args.push_back(kUsersFolder + "/" + UserName(i));
    return args;
}

std::vector<std::string> RestoreFiles(const Scene& scene) {
    std::vector<std::string> args{"restore", "--keep-going"};
    for (const auto& name : scene.newNames) args.push_back(kUsersFolder + "/" + name);
    return args;
}

std::vector<std::string> RestoreAll(const Scene&) { return {"restore", "--all"}; }
std::vector<std::string> ForgetMissing(const Scene&) { return {"forget", "--missing"}; }

const Command kCommands[] = {
    {"rename", false, 0, Rename},
    {"restore FILE...", true, 0, RestoreFiles},
    {"restore --all", true, 0, RestoreAll},
    {"forget --missing", true, 33, ForgetMissing},
};

// Fewer files in the suite, where the program runs sanitized.
const int kFiles = PowerCutFiles(100);

class ConsoleCommand : public CutSubject {
public:
    explicit ConsoleCommand(const Command& command) : command_(command) {}
    std::string Name() const override { return command_.name; }
    int Files() const override { return kFiles; }
    std::u16string FolderInLog(const fs::path& folder) const override { return folder.u16string() + u"/"; }
    void Prepare(Scene& scene, std::mt19937_64& random) override {
        if (!command_.renamedFirst) return;
        const CliResult renamed = RunCli(scene.Mounted().u16string(), Rename(scene));
        EXPECT_EQ(renamed.status, 0) << renamed.err;
        scene.TakeNewNames(random, command_.removedFirst);
    }
    PowerCutClock::duration RunToEnd(Scene& scene) override {
        const auto start = PowerCutClock::now();
        RunCli(scene.Mounted().u16string(), command_.args(scene));
        return PowerCutClock::now() - start;
    }
    bool RunAndKill(Scene& scene, PowerCutClock::duration delay) override {
        KilledRun run(scene.Mounted(), command_.args(scene));
        std::this_thread::sleep_for(delay);
        return run.KillAndWait();
    }

private:
    const Command& command_;
};

class PowerCuts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string why = ForgetfulUnusable();
        if (!why.empty()) GTEST_SKIP() << "no FUSE here, so no power cuts: " << why;
    }
};

TEST_P(PowerCuts, KilledAndCutAtRandomTheProgramLosesNoName) {
    ConsoleCommand command(kCommands[GetParam()]);
    MakePowerCuts(command, GetParam(), 6);
}

INSTANTIATE_TEST_SUITE_P(Commands, PowerCuts, ::testing::Range(0, 4));

// A rename run to its end, then the power cut: every file it said it
// renamed is under its new name on the disk (a folder's renames left
// unflushed are what a cut takes: see forgetful_fs_test), and restore --all
// brings every file home.
TEST_F(PowerCuts, WhatARenamePrintedHoldsAfterTheCut) {
    const int files = PowerCutFiles(40);
    const std::string name = "printed";
    for (std::uint64_t seed = 1; seed <= EnvNumber("DTM_POWER_CUTS", 4); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir underneath;
        TempDir mountPoint;
        Scene scene(underneath.root(), mountPoint.root(), name, seed, files,
                    (mountPoint.root() / name / kUsersFolder).u16string() + u"/");
        CliResult renamed;
        std::string report;
        {
            ForgetfulMount mount(underneath.root(), mountPoint.root());
            renamed = RunCli(scene.Mounted().u16string(), Rename(scene));
            report = mount.Cut(seed);
        }
        ASSERT_EQ(renamed.status, 0) << renamed.err;
        const std::vector<std::string> lines = Lines(renamed.out);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(files));
        for (const std::string& line : lines) {
            const std::vector<std::string> fields = Fields(line);
            ASSERT_EQ(fields.size(), 2u) << line;
            const fs::path newName = fs::path(fields[1]).filename();
            EXPECT_TRUE(fs::exists(underneath.root() / name / kUsersFolder / newName))
                << fields[0] << " was said to be renamed to " << newName << ", which the cut took away:\n" << report;
        }
        long long checked = 0;
        EXPECT_EQ(scene.Check("after the cut", false, &checked), 0);

        ForgetfulMount mount(underneath.root(), mountPoint.root());
        const CliResult all = RunCli(scene.Mounted().u16string(), {"restore", "--all"});
        EXPECT_EQ(all.status, 0) << all.err;
        EXPECT_EQ(scene.Check("after restore --all", true, &checked), 0);
    }
}

}  // namespace
}  // namespace dtm::test
