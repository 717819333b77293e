// The real console program on a disk that forgets: each command killed at a
// random moment, the power cut, the disk mounted again and the next start's
// recovery (restore --all) run. Every file must then be under its old name or
// under a new name the log maps back to it, once, before the recovery, and
// home after it; files not named are never touched.
//
// DTM_POWER_CUTS (cuts per command), DTM_POWER_CUT_FILES (files in each) and
// DTM_POWER_CUT_SEED choose the run;
// scripts/power-cuts.sh makes a long one. Each round's seed is printed with
// any loss, and DTM_POWER_CUT_ROUND_SEEDS (comma-separated) runs just those
// rounds again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "core/rename_log.h"
#include "fileops/utf.h"
#include "forgetful_mount.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

extern char** environ;

namespace dtm::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Users' files in each round (DTM_POWER_CUT_FILES; fewer in the suite, where
// the program runs sanitized).
const int kFiles = static_cast<int>(EnvNumber("DTM_POWER_CUT_FILES", 100));
constexpr int kBystanders = 5;
const std::string kFolder = "files";

std::string UserName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.txt", i);
    return "写真 " + std::string(name);
}

std::string BystanderName(int i) { return "bystander-" + std::to_string(i) + ".dat"; }
std::string BystanderBytes(int i) { return "not named: " + std::to_string(i * 7919); }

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
    std::vector<std::string> (*args)(const std::vector<std::string>& newNames);
};

std::vector<std::string> Rename(const std::vector<std::string>&) {
    std::vector<std::string> args{"rename"};
    for (int i = 0; i < kFiles; ++i) args.push_back(kFolder + "/" + UserName(i));
    return args;
}

std::vector<std::string> RestoreFiles(const std::vector<std::string>& newNames) {
    std::vector<std::string> args{"restore", "--keep-going"};
    for (const auto& name : newNames) args.push_back(kFolder + "/" + name);
    return args;
}

std::vector<std::string> RestoreAll(const std::vector<std::string>&) { return {"restore", "--all"}; }
std::vector<std::string> ForgetMissing(const std::vector<std::string>&) { return {"forget", "--missing"}; }

const Command kCommands[] = {
    {"rename", false, 0, Rename},
    {"restore FILE...", true, 0, RestoreFiles},
    {"restore --all", true, 0, RestoreAll},
    {"forget --missing", true, 33, ForgetMissing},
};

struct Tally {
    int cuts = 0;
    int killedMidway = 0;
    std::set<std::string> states;
    long long filesChecked = 0;
    int namesLost = 0;
    long long folderOperationsLost = 0;
    long long writesLost = 0;
};

// One round's folder on the disk: a working folder for the log and a folder
// of users' files in it, made underneath before the disk is mounted.
class Scene {
public:
    Scene(const fs::path& underneath, const fs::path& mountPoint, const std::string& name, std::uint64_t seed)
        : underneath_(underneath / name), mountPoint_(mountPoint / name), seed_(seed) {
        fs::create_directories(underneath_ / kFolder);
        for (int i = 0; i < kFiles; ++i) Write(UserName(i), UserName(i));
        for (int i = 0; i < kBystanders; ++i) Write(BystanderName(i), BystanderBytes(i));
        for (int i = 0; i < kFiles; ++i) expected_.insert(UserName(i));
    }
    ~Scene() {
        std::error_code ignored;
        fs::remove_all(underneath_, ignored);
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The working folder on the mounted disk.
    const fs::path& Mounted() const { return mountPoint_; }
    std::uint64_t Seed() const { return seed_; }
    // Names found with no way home after the cut, counted once.
    int lostAtCut = 0;
    std::set<std::string>& Expected() { return expected_; }

    // The log's entries for the files' folder, new name to old, read from the
    // disk underneath.
    std::map<std::string, std::string> Entries() const {
        std::map<std::string, std::string> oldNameOf;
        const fs::path log = underneath_ / fs::path(kRenameLogFileName);
        if (!fs::exists(log)) return oldNameOf;
        const auto lines = DecodeLog(ReadFile(log.u16string()));
        const std::u16string folder = (mountPoint_ / kFolder).u16string() + u"/";
        for (std::size_t k = 2; k < lines.size(); k += 3) {
            if (lines[k - 2] == folder) oldNameOf.emplace(ToUtf8(lines[k]), ToUtf8(lines[k - 1]));
        }
        return oldNameOf;
    }

    // The disk's state with the new names' stamps left out: which users'
    // files are away from home, and the log's entries and size.
    std::string Signature() const {
        std::map<std::string, char> where;
        for (const auto& entry : fs::directory_iterator(underneath_ / kFolder)) {
            const std::string name = entry.path().filename().string();
            const std::string bytes = ReadFile(entry.path().u16string());
            where[bytes] = name == bytes ? 'H' : 'A';
        }
        std::string signature;
        for (const auto& [name, at] : where) signature += at;
        const fs::path log = underneath_ / fs::path(kRenameLogFileName);
        const auto size = fs::exists(log) ? fs::file_size(log) : 0;
        return signature + " " + std::to_string(Entries().size()) + " " + std::to_string(size);
    }

    // Checks every file of the folder underneath against the log; returns
    // how many users' files have no way home (or are away when home says
    // they must not be), each reported.
    int Check(const std::string& when, bool home, long long* checked) const {
        const auto oldNameOf = Entries();
        std::map<std::string, int> seen;
        std::set<std::string> bystanders;
        int lost = 0;
        for (const auto& entry : fs::directory_iterator(underneath_ / kFolder)) {
            const std::string name = entry.path().filename().string();
            const std::string bytes = ReadFile(entry.path().u16string());
            if (name.rfind("bystander-", 0) == 0) {
                bystanders.insert(name);
                const int i = std::atoi(name.c_str() + 10);
                EXPECT_EQ(bytes, BystanderBytes(i)) << when << ": " << name << " was touched";
                continue;
            }
            ++*checked;
            ++seen[bytes];
            if (name == bytes) continue;
            const auto found = oldNameOf.find(name);
            if (home || found == oldNameOf.end() || found->second != bytes) {
                ADD_FAILURE() << when << ": " << name << " (really " << bytes << ") "
                              << (home ? "was not brought home" : "has no way home in the log");
                ++lost;
            }
        }
        EXPECT_EQ(bystanders.size(), static_cast<std::size_t>(kBystanders)) << when << ": a file not named was moved";
        for (const auto& name : expected_) {
            const int count = seen.count(name) ? seen[name] : 0;
            if (count != 1) {
                ADD_FAILURE() << when << ": " << name << " is on the disk " << count << " times";
                ++lost;
            }
        }
        for (const auto& [bytes, count] : seen) {
            if (!expected_.count(bytes)) ADD_FAILURE() << when << ": a file that is no user's: " << bytes;
        }
        return lost;
    }

private:
    void Write(const std::string& name, const std::string& bytes) { WriteFile((underneath_ / kFolder / name).u16string(), bytes); }
    fs::path underneath_;
    fs::path mountPoint_;
    std::uint64_t seed_;
    std::set<std::string> expected_;
};

class PowerCuts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string why = ForgetfulUnusable();
        if (!why.empty()) GTEST_SKIP() << "no FUSE here, so no power cuts: " << why;
    }
};

void FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0) << folder << ": " << std::strerror(errno);
    EXPECT_EQ(::fsync(fd), 0) << std::strerror(errno);
    ::close(fd);
}

// Brings the scene, on the mounted disk, to where the command starts: the
// files renamed by a run to its end, and some of them removed, for good.
// Returns the new names left.
std::vector<std::string> Prepare(Scene& scene, const Command& command, std::mt19937_64& random) {
    std::vector<std::string> newNames;
    if (!command.renamedFirst) return newNames;
    const CliResult renamed = RunCli(scene.Mounted().u16string(), Rename({}));
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    for (const auto& [newName, oldName] : scene.Entries()) newNames.push_back(newName);
    std::shuffle(newNames.begin(), newNames.end(), random);
    for (int i = 0; i < kFiles * command.removedFirst / 100 && !newNames.empty(); ++i) {
        const fs::path gone = scene.Mounted() / kFolder / newNames.back();
        scene.Expected().erase(ReadFile(gone.u16string()));
        fs::remove(gone);
        newNames.pop_back();
    }
    if (command.removedFirst > 0) FlushFolder(scene.Mounted() / kFolder);
    return newNames;
}

// The next start's recovery of a scene, on the mounted disk, checked.
int Recover(const Scene& scene, const std::string& round, Tally& tally) {
    const CliResult recovery = RunCli(scene.Mounted().u16string(), {"restore", "--all"});
    EXPECT_NE(recovery.status, 2) << recovery.err;
    return scene.Check(round + ", after restore --all", true, &tally.filesChecked);
}

std::string RoundName(const Command& command, std::uint64_t seed) {
    return std::string(command.name) + ", round seed " + std::to_string(seed);
}

TEST_P(PowerCuts, KilledAndCutAtRandomTheProgramLosesNoName) {
    const Command& command = kCommands[GetParam()];
    const std::uint64_t cuts = EnvNumber("DTM_POWER_CUTS", 6);
    const std::uint64_t seed = EnvNumber("DTM_POWER_CUT_SEED", 20261216);
    std::vector<std::uint64_t> seeds;
    if (const char* chosen = std::getenv("DTM_POWER_CUT_ROUND_SEEDS"); chosen && *chosen) {
        std::istringstream list(chosen);
        for (std::string item; std::getline(list, item, ',');) seeds.push_back(std::strtoull(item.c_str(), nullptr, 10));
    } else {
        for (std::uint64_t r = 0; r < cuts; ++r) seeds.push_back(seed * 1000003 + static_cast<std::uint64_t>(GetParam()) * 100000 + r);
    }
    // One mount a round: it recovers the last round's scene and runs this
    // one's command, which is then killed and the power cut.
    TempDir underneath;
    TempDir mountPoint;
    Clock::duration longest;
    {
        std::mt19937_64 random(0);
        Scene scene(underneath.root(), mountPoint.root(), "calibration", 0);
        ForgetfulMount mount(underneath.root(), mountPoint.root());
        const std::vector<std::string> newNames = Prepare(scene, command, random);
        const auto start = Clock::now();
        RunCli(scene.Mounted().u16string(), command.args(newNames));
        longest = (Clock::now() - start) * 5 / 4;
    }
    Tally tally;
    std::unique_ptr<Scene> previous;
    std::map<std::uint64_t, std::string> reports;
    const auto recovered = [&](int lost) {
        if (lost == 0) return;
        tally.namesLost += std::max(0, lost - previous->lostAtCut);
        ADD_FAILURE() << RoundName(command, previous->Seed()) << ": " << lost << " names lost; the cut:\n"
                      << reports[previous->Seed()];
    };
    for (std::size_t r = 0; r < seeds.size(); ++r) {
        const std::string round = RoundName(command, seeds[r]);
        std::mt19937_64 random(seeds[r]);
        auto scene = std::make_unique<Scene>(underneath.root(), mountPoint.root(), "round-" + std::to_string(r), seeds[r]);
        std::string report;
        {
            ForgetfulMount mount(underneath.root(), mountPoint.root());
            if (previous) recovered(Recover(*previous, RoundName(command, previous->Seed()), tally));
            const std::vector<std::string> newNames = Prepare(*scene, command, random);
            KilledRun run(scene->Mounted(), command.args(newNames));
            const auto delay = std::uniform_int_distribution<long long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(longest).count())(random);
            std::this_thread::sleep_for(std::chrono::microseconds(delay));
            // The kills keep to the runs' length as the load on the machine
            // changes it: about two in three land inside a run.
            if (run.KillAndWait()) {
                ++tally.killedMidway;
                longest = longest * 21 / 20;
            } else {
                longest = longest * 9 / 10;
            }
            report = mount.Cut(random());
        }
        if (std::getenv("DTM_POWER_CUT_VERBOSE")) std::printf("%s: %s\n", round.c_str(), report.substr(0, 300).c_str());
        reports.clear();
        reports[seeds[r]] = report;
        ++tally.cuts;

        tally.folderOperationsLost += std::atoll(ReportValue(report, "folder_operations_lost").c_str());
        tally.writesLost += std::atoll(ReportValue(report, "writes_lost").c_str());
        previous = std::move(scene);
        tally.states.insert(previous->Signature());
        const int lost = previous->Check(round + ", after the cut", false, &tally.filesChecked);
        previous->lostAtCut = lost;
        if (lost > 0) {
            tally.namesLost += lost;
            ADD_FAILURE() << round << ": " << lost << " names with no way home; the cut:\n" << report;
        }
    }
    if (previous) {
        ForgetfulMount mount(underneath.root(), mountPoint.root());
        recovered(Recover(*previous, RoundName(command, previous->Seed()), tally));
    }
    std::printf("power cuts: %s: cuts made %d (killed before the end %d), disk states reached %zu, files checked %lld, "
                "folder operations lost %lld, writes lost %lld, names lost %d\n",
                command.name, tally.cuts, tally.killedMidway, tally.states.size(), tally.filesChecked,
                tally.folderOperationsLost, tally.writesLost, tally.namesLost);
    EXPECT_EQ(tally.namesLost, 0);
    // The cuts mean something only if kills land inside the runs and the
    // cuts take something away.
    if (seeds.size() >= 4) {
        EXPECT_GT(tally.killedMidway, 0) << "no kill landed inside a run";
        EXPECT_GT(tally.folderOperationsLost + tally.writesLost, 0) << "no cut took anything away";
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, PowerCuts, ::testing::Range(0, 4));

}  // namespace
}  // namespace dtm::test
