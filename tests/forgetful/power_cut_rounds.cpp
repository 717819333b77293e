/*
 * Runs a subject's command on a forgetful disk again and again, kills it at a random moment, cuts
 * the power and checks that each user file can still be brought home. A file's bytes are its own
 * original name, so a scene can tell after any renaming which file it sees and whether the log
 * leads back from its present name. MakePowerCuts() first times a full run. Each round then mounts
 * the disk, recovers the previous scene, prepares and kills the new one and makes the cut; what is
 * left is checked after the unmount.
 */
#include "power_cut_rounds.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>

#include "cli_run.h"
#include "core/rename_log.h"
#include "fileops/utf.h"
#include "forgetful_mount.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm::test {

namespace fs = std::filesystem;

namespace {

constexpr int kBystanders = 5;

std::string BystanderName(int i) { return "bystander-" + std::to_string(i) + ".dat"; }
// The number in the bytes differs for each file, so a swap of two bystanders is noticed: number 2
// holds "not named: 15838".
std::string BystanderBytes(int i) { return "not named: " + std::to_string(i * 7919); }

void FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0) << folder << ": " << std::strerror(errno);
    EXPECT_EQ(::fsync(fd), 0) << std::strerror(errno);
    ::close(fd);
}

// Totals over all rounds of one subject, for the closing line and the checks after it.
struct Tally {
    int cuts = 0;
    int killedMidway = 0;
    std::set<std::string> states;
    long long filesChecked = 0;
    int namesLost = 0;
    long long folderOperationsLost = 0;
    long long writesLost = 0;
};

// The next start's recovery of a scene, on the mounted disk, checked.
int Recover(const Scene& scene, const std::string& round, Tally& tally) {
    const CliResult recovery = RunCli(scene.Mounted().u16string(), {"restore", "--all"});
    // Other statuses pass here; whether the files really came home is decided by the check that
    // follows.
    EXPECT_NE(recovery.status, 2) << recovery.err;
    return scene.Check(round + ", after restore --all", true, &tally.filesChecked);
}

std::string RoundName(const CutSubject& subject, std::uint64_t seed) {
    return subject.Name() + ", round seed " + std::to_string(seed);
}

}  // namespace

const std::string kUsersFolder = "files";

// An unset or empty variable gives the default. Text that does not start with a number gives 0,
// not the default.
std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

int PowerCutFiles(int otherwise) { return static_cast<int>(EnvNumber("DTM_POWER_CUT_FILES", otherwise)); }

// Number 7 gives "写真 007.txt". The space and the characters outside ASCII take the names through
// the log's encoding and back.
std::string UserName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.txt", i);
    return "写真 " + std::string(name);
}

Scene::Scene(const fs::path& underneath, const fs::path& mountPoint, const std::string& name, std::uint64_t seed,
             int files, std::u16string folderInLog)
    : underneath_(underneath / name),
      mountPoint_(mountPoint / name),
      seed_(seed),
      files_(files),
      folderInLog_(std::move(folderInLog)) {
    fs::create_directories(underneath_ / kUsersFolder);
    // The name is also the content, which is what identifies the file later. The files are written
    // to the folder underneath, not through the mount, so the scene must be made before the disk
    // is mounted for them to count as already there.
    for (int i = 0; i < files_; ++i) Write(UserName(i), UserName(i));
    for (int i = 0; i < kBystanders; ++i) Write(BystanderName(i), BystanderBytes(i));
    for (int i = 0; i < files_; ++i) expected_.insert(UserName(i));
}

Scene::~Scene() {
    // With an error code the removal does not throw, which a destructor must not do.
    std::error_code ignored;
    fs::remove_all(underneath_, ignored);
}

void Scene::Write(const std::string& name, const std::string& bytes) const {
    WriteFile((underneath_ / kUsersFolder / name).u16string(), bytes);
}

std::map<std::string, std::string> Scene::Entries() const {
    std::map<std::string, std::string> oldNameOf;
    const fs::path log = underneath_ / fs::path(kRenameLogFileName);
    if (!fs::exists(log)) return oldNameOf;
    const auto lines = DecodeLog(ReadFile(log.u16string()));
    // A record is three lines: folder, old name, new name. The first ends at index 2, the next at
    // index 5, and a last record with fewer than three lines is not read.
    for (std::size_t k = 2; k < lines.size(); k += 3) {
        // Records of other folders are passed over. If a new name occurs twice, emplace keeps the
        // earlier record.
        if (lines[k - 2] == folderInLog_) oldNameOf.emplace(ToUtf8(lines[k]), ToUtf8(lines[k - 1]));
    }
    return oldNameOf;
}

std::string Scene::Signature() const {
    // Keyed by content, so a file keeps its place in the signature whatever it is called now.
    std::map<std::string, char> where;
    for (const auto& entry : fs::directory_iterator(underneath_ / kUsersFolder)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = ReadFile(entry.path().u16string());
        where[bytes] = name == bytes ? 'H' : 'A';
    }
    std::string signature;
    for (const auto& [name, at] : where) signature += at;
    const fs::path log = underneath_ / fs::path(kRenameLogFileName);
    const auto size = fs::exists(log) ? fs::file_size(log) : 0;
    // Bystanders count as A, since their bytes differ from their names. With two user files, the
    // second one renamed and logged, the signature starts "AAAAAHA 1", followed by the size of the
    // log.
    return signature + " " + std::to_string(Entries().size()) + " " + std::to_string(size);
}

// With home set, each user file must be back under its original name. Without it, a file may have
// another name as long as the log leads from there to the original. The result counts the names
// that fail; checked must not be null, as it is raised for each user file.
int Scene::Check(const std::string& when, bool home, long long* checked) const {
    const auto oldNameOf = Entries();
    std::map<std::string, int> seen;
    std::set<std::string> bystanders;
    int lost = 0;
    for (const auto& entry : fs::directory_iterator(underneath_ / kUsersFolder)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = ReadFile(entry.path().u16string());
        if (name.rfind("bystander-", 0) == 0) {
            bystanders.insert(name);
            // "bystander-" is ten characters long, so the number starts at index 10.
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
    // The walk over the folder cannot see a file that is gone, so the expected names are gone
    // through as well. A name found zero times or twice counts as one loss.
    for (const auto& name : expected_) {
        const int count = seen.count(name) ? seen[name] : 0;
        if (count != 1) {
            ADD_FAILURE() << when << ": " << name << " is on the disk " << count << " times";
            ++lost;
        }
    }
    for (const auto& [bytes, count] : seen) {
        // A file with unknown content fails the test but is not added to the names lost.
        if (!expected_.count(bytes)) ADD_FAILURE() << when << ": a file that is no user's: " << bytes;
    }
    return lost;
}

// The names come from the log, so the rename has to be finished before this is called. The shuffle
// uses the round's own generator and therefore repeats with the round's seed.
void Scene::TakeNewNames(std::mt19937_64& random, int removedPercent) {
    newNames.clear();
    for (const auto& [newName, oldName] : Entries()) newNames.push_back(newName);
    EXPECT_EQ(newNames.size(), static_cast<std::size_t>(files_)) << "the rename before the command left out files";
    std::shuffle(newNames.begin(), newNames.end(), random);
    // Whole-number division rounds down: 10 percent of 30 files removes 3, of 5 files none.
    for (int i = 0; i < files_ * removedPercent / 100 && !newNames.empty(); ++i) {
        const fs::path gone = Mounted() / kUsersFolder / newNames.back();
        // The content tells which user file this is, so it has to be read before the file is
        // removed.
        expected_.erase(ReadFile(gone.u16string()));
        fs::remove(gone);
        newNames.pop_back();
    }
    // Without this flush the cut could bring a removed file back, and Check() would report it as
    // no user's.
    if (removedPercent > 0) FlushFolder(Mounted() / kUsersFolder);
}

void MakePowerCuts(CutSubject& subject, int index, std::uint64_t defaultCuts) {
    const std::uint64_t cuts = EnvNumber("DTM_POWER_CUTS", defaultCuts);
    const std::uint64_t seed = EnvNumber("DTM_POWER_CUT_SEED", 20261216);
    std::vector<std::uint64_t> seeds;
    // A list such as "12,57" replays just those rounds; the number of cuts and the base seed are
    // then not used.
    if (const char* chosen = std::getenv("DTM_POWER_CUT_ROUND_SEEDS"); chosen && *chosen) {
        std::istringstream list(chosen);
        for (std::string item; std::getline(list, item, ',');) seeds.push_back(std::strtoull(item.c_str(), nullptr, 10));
    } else {
        // Subjects are spaced 100000 apart, so neighbouring indexes share no round seeds below
        // that many cuts. Seed 1, index 2 and round 3 give 1200006.
        for (std::uint64_t r = 0; r < cuts; ++r) seeds.push_back(seed * 1000003 + static_cast<std::uint64_t>(index) * 100000 + r);
    }
    // One mount a round: it recovers the last round's scene and runs this
    // one's command, which is then killed and the power cut.
    TempDir underneath;
    TempDir mountPoint;
    const auto newScene = [&](const std::string& name, std::uint64_t roundSeed) {
        return std::make_unique<Scene>(underneath.root(), mountPoint.root(), name, roundSeed, subject.Files(),
                                       subject.FolderInLog(mountPoint.root() / name / kUsersFolder));
    };
    PowerCutClock::duration longest;
    {
        std::mt19937_64 random(0);
        // Declared before the mount and so destroyed after it: the folder is removed only once the
        // disk is unmounted.
        const auto scene = newScene("calibration", 0);
        ForgetfulMount mount(underneath.root(), mountPoint.root());
        subject.Prepare(*scene, random);
        // A quarter is added so that some kills come after the end: a run of 100 ms gives delays
        // of up to 125 ms.
        longest = subject.RunToEnd(*scene) * 5 / 4;
    }
    Tally tally;
    std::unique_ptr<Scene> previous;
    std::map<std::uint64_t, std::string> reports;
    const auto recovered = [&](int lost) {
        if (lost == 0) return;
        // Names already missing at the cut were added to the tally then. With 2 lost at the cut
        // and 3 after recovery, only 1 more is added.
        tally.namesLost += std::max(0, lost - previous->lostAtCut);
        ADD_FAILURE() << RoundName(subject, previous->Seed()) << ": " << lost << " names lost; the cut:\n"
                      << reports[previous->Seed()];
    };
    for (std::size_t r = 0; r < seeds.size(); ++r) {
        const std::string round = RoundName(subject, seeds[r]);
        std::mt19937_64 random(seeds[r]);
        auto scene = newScene("round-" + std::to_string(r), seeds[r]);
        std::string report;
        {
            ForgetfulMount mount(underneath.root(), mountPoint.root());
            // Recovery goes first, on the mounted disk as the next start would find it, and before
            // this round's cut can touch that scene.
            if (previous) recovered(Recover(*previous, RoundName(subject, previous->Seed()), tally));
            subject.Prepare(*scene, random);
            const auto delay = std::uniform_int_distribution<long long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(longest).count())(random);
            // The kills keep to the runs' length as the load on the machine
            // changes it: about two in three land inside a run.
            if (subject.RunAndKill(*scene, std::chrono::microseconds(delay))) {
                ++tally.killedMidway;
                // Two hits and a miss nearly cancel out: 1.05 times 1.05 times 0.9 is about 0.99,
                // so the limit settles where the kills hit at that rate.
                longest = longest * 21 / 20;
            } else {
                longest = longest * 9 / 10;
            }
            report = mount.Cut(random());
        }
        if (std::getenv("DTM_POWER_CUT_VERBOSE")) std::printf("%s: %s\n", round.c_str(), report.substr(0, 300).c_str());
        // Only the latest report is needed, as the previous scene's recovery has been judged by
        // now.
        reports.clear();
        reports[seeds[r]] = report;
        ++tally.cuts;

        // A report without this line gives an empty value, which atoll turns into 0.
        tally.folderOperationsLost += std::atoll(ReportValue(report, "folder_operations_lost").c_str());
        tally.writesLost += std::atoll(ReportValue(report, "writes_lost").c_str());
        // Replacing the previous scene deletes its folder, which is why this waits until the mount
        // is gone.
        previous = std::move(scene);
        tally.states.insert(previous->Signature());
        const int lost = previous->Check(round + ", after the cut", false, &tally.filesChecked);
        // Kept for the recovery in the next round, so that the same loss is not added twice.
        previous->lostAtCut = lost;
        if (lost > 0) {
            tally.namesLost += lost;
            ADD_FAILURE() << round << ": " << lost << " names with no way home; the cut:\n" << report;
        }
    }
    // The last scene has no following round to recover it, so it gets a mount of its own, without
    // a cut.
    if (previous) {
        ForgetfulMount mount(underneath.root(), mountPoint.root());
        recovered(Recover(*previous, RoundName(subject, previous->Seed()), tally));
    }
    std::printf("power cuts: %s: cuts made %d (killed before the end %d), disk states reached %zu, files checked %lld, "
                "folder operations lost %lld, writes lost %lld, names lost %d\n",
                subject.Name().c_str(), tally.cuts, tally.killedMidway, tally.states.size(), tally.filesChecked,
                tally.folderOperationsLost, tally.writesLost, tally.namesLost);
    EXPECT_EQ(tally.namesLost, 0);
    // The cuts mean something only if kills land inside the runs and the
    // cuts take something away.
    if (seeds.size() >= 4) {
        EXPECT_GT(tally.killedMidway, 0) << "no kill landed inside a run";
        EXPECT_GT(tally.folderOperationsLost + tally.writesLost, 0) << "no cut took anything away";
    }
}

}  // namespace dtm::test
