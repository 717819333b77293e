// Rounds of power cuts under a real program on the forgetful disk, whatever
// the program: each round a folder of users' files is brought to where the
// command starts, the command is run and killed at a random moment, the
// power cut, and every file checked against the log; the next round's mount
// runs the recovery (the console program's restore --all) and checks that
// every file came home. Files not named are never touched.
//
// DTM_POWER_CUTS (cuts per command), DTM_POWER_CUT_FILES (files in each) and
// DTM_POWER_CUT_SEED choose the run; each round's seed is printed with any
// loss, and DTM_POWER_CUT_ROUND_SEEDS (comma-separated) runs just those
// rounds again.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace dtm::test {

using PowerCutClock = std::chrono::steady_clock;

std::uint64_t EnvNumber(const char* name, std::uint64_t otherwise);

// Users' files in each round (DTM_POWER_CUT_FILES, or the default given).
int PowerCutFiles(int otherwise);
// The folder of users' files in a round's working folder.
extern const std::string kUsersFolder;
std::string UserName(int i);

// One round's folder on the disk: a working folder for the log and a folder
// of users' files in it, made underneath before the disk is mounted.
class Scene {
public:
    // folderInLog: the users' folder as the log names it.
    Scene(const std::filesystem::path& underneath, const std::filesystem::path& mountPoint, const std::string& name,
          std::uint64_t seed, int files, std::u16string folderInLog);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The working folder on the mounted disk.
    const std::filesystem::path& Mounted() const { return mountPoint_; }
    std::uint64_t Seed() const { return seed_; }
    int Files() const { return files_; }

    // The log's entries for the users' folder, new name to old, read from
    // the disk underneath.
    std::map<std::string, std::string> Entries() const;
    // The disk's state with the new names' stamps left out: which users'
    // files are away from home, and the log's entries and size.
    std::string Signature() const;
    // Checks every file of the folder underneath against the log; returns
    // how many users' files have no way home (or are away when home says
    // they must not be), each reported.
    int Check(const std::string& when, bool home, long long* checked) const;
    // The files' new names after a rename to the end, shuffled; of those,
    // removedPercent in a hundred are removed by the user, for good (the
    // folder flushed).
    void TakeNewNames(std::mt19937_64& random, int removedPercent);

    std::vector<std::string> newNames;
    // Names found with no way home after the cut, counted once.
    int lostAtCut = 0;

private:
    void Write(const std::string& name, const std::string& bytes) const;
    std::filesystem::path underneath_;
    std::filesystem::path mountPoint_;
    std::uint64_t seed_;
    int files_;
    std::u16string folderInLog_;
    std::set<std::string> expected_;
};

// A command of a program, as the rounds run it.
class CutSubject {
public:
    virtual ~CutSubject() = default;
    virtual std::string Name() const = 0;
    virtual int Files() const = 0;
    // The users' folder, as mounted, as the program's log names it.
    virtual std::u16string FolderInLog(const std::filesystem::path& folder) const = 0;
    // Brings the scene, on the mounted disk, to where the command starts.
    virtual void Prepare(Scene& scene, std::mt19937_64& random) = 0;
    // Runs the command to its end; how long it took, from the moment a kill
    // could first come.
    virtual PowerCutClock::duration RunToEnd(Scene& scene) = 0;
    // Runs the command and kills it after the delay; true when the kill
    // came before the command ended.
    virtual bool RunAndKill(Scene& scene, PowerCutClock::duration delay) = 0;
};

// Makes the rounds (DTM_POWER_CUTS of them, by default `cuts`) and reports
// through gtest; index tells the commands of one run apart in the seeds.
void MakePowerCuts(CutSubject& subject, int index, std::uint64_t cuts);

}  // namespace dtm::test
