// The real window under Wine on a disk that forgets. The Windows build's
// power_cut_driver (DTM_WINDOW_DRIVER) starts the window on the mounted disk
// (Wine reaches it through Z:), drops the files, presses 実行 or 復元 and
// ends the program with TerminateProcess at the moment it is told; this
// harness owns the disk, cuts the power and recovers with the console
// program's restore --all, which reads the window's log (power_cut_rounds.h).
// It needs a display and Wine's loader of the driver's word size
// (DTM_WINE_BITS); window_power_cuts.sh runs it from the Windows build's
// tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli_run.h"
#include "fileops/utf.h"
#include "forgetful_mount.h"
#include "power_cut_rounds.h"
#include "support/temp_dir.h"

namespace dtm::test {
namespace {

namespace fs = std::filesystem;

const char* Driver() {
    const char* driver = std::getenv("DTM_WINDOW_DRIVER");
    return driver && *driver ? driver : nullptr;
}

// The driver's word size (DTM_WINE_BITS), which picks Wine's loader.
std::string Bits() {
    const char* bits = std::getenv("DTM_WINE_BITS");
    return bits && std::string(bits) == "32" ? "32" : "64";
}

// Why the window cannot be run under power cuts here, or empty.
std::string WindowUnusable() {
    const std::string why = ForgetfulUnusable();
    if (!why.empty()) return "no FUSE here: " + why;
    if (!Driver()) return "DTM_WINDOW_DRIVER does not name the Windows build's power_cut_driver.exe";
    if (!fs::exists(Driver())) return std::string(Driver()) + " is not built (preset windows64)";
    const std::string loader = Bits() == "32" ? "/usr/lib/wine/wine" : "/usr/lib/wine/wine64";
    if (::access(loader.c_str(), X_OK) != 0) return "Wine's " + Bits() + "-bit loader " + loader + " is missing";
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return "no display (run it through scripts/with-display.sh)";
    return {};
}

// A Linux path as Wine names it, on its drive Z:.
std::u16string OnDriveZ(const fs::path& path) {
    std::u16string windows = u"Z:" + path.u16string();
    std::replace(windows.begin(), windows.end(), u'/', u'\\');
    return windows;
}

// The driver's run under Wine, in the tests' prefix; its output lines.
std::vector<std::string> Drive(const std::vector<std::string>& args) {
    std::vector<std::string> strings{DTM_SOURCE_DIR "/scripts/wine-test.sh", Bits(), Driver()};
    strings.insert(strings.end(), args.begin(), args.end());
    const CliResult result = RunProgram(u"/", strings);
    EXPECT_EQ(result.status, 0) << "the driver failed: " << result.out << result.err;
    std::vector<std::string> lines;
    std::istringstream out(result.out);
    for (std::string line; std::getline(out, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const int kWindowFiles = static_cast<int>(EnvNumber("DTM_POWER_CUT_WINDOW_FILES", 40));

class WindowCommand : public CutSubject {
public:
    explicit WindowCommand(bool restore) : restore_(restore) {}
    std::string Name() const override { return Bits() + "-bit window " + (restore_ ? "復元" : "実行"); }
    int Files() const override { return kWindowFiles; }
    std::u16string FolderInLog(const fs::path& folder) const override { return OnDriveZ(folder) + u"\\"; }
    void Prepare(Scene& scene, std::mt19937_64& random) override {
        if (!restore_) return;
        std::vector<std::string> names;
        for (int i = 0; i < scene.Files(); ++i) names.push_back(UserName(i));
        EXPECT_NE(Run(scene, "rename", names, -1).ended, -1) << "the rename before 復元 did not end";
        scene.TakeNewNames(random, 0);
    }
    PowerCutClock::duration RunToEnd(Scene& scene) override {
        const long long micros = Run(scene, Command(), Names(scene), -1).ended;
        EXPECT_GE(micros, 0) << "the calibration run did not end";
        return std::chrono::microseconds(std::max(micros, 1000LL));
    }
    bool RunAndKill(Scene& scene, PowerCutClock::duration delay) override {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(delay).count();
        return Run(scene, Command(), Names(scene), ms).ended < 0;
    }

private:
    struct Outcome {
        long long ended = -1;  // microseconds from the press to the end, or -1 when killed
    };
    std::string Command() const { return restore_ ? "restore" : "rename"; }
    std::vector<std::string> Names(const Scene& scene) const {
        if (restore_) return scene.newNames;
        std::vector<std::string> names;
        for (int i = 0; i < scene.Files(); ++i) names.push_back(UserName(i));
        return names;
    }
    Outcome Run(const Scene& scene, const std::string& command, const std::vector<std::string>& names, long long delayMs) {
        const TempDir lists;
        std::string list;
        for (const auto& name : names) list += ToUtf8(OnDriveZ(scene.Mounted() / kUsersFolder / name)) + "\n";
        WriteFile(lists.Path(u"list.txt"), list);
        Outcome outcome;
        bool told = false;
        for (const std::string& line : Drive({"run", command, ToUtf8(OnDriveZ(scene.Mounted())),
                                              ToUtf8(OnDriveZ(lists.root() / "list.txt")), std::to_string(delayMs)})) {
            long long micros = 0;
            unsigned code = 0;
            if (line == "killed") {
                told = true;
            } else if (std::sscanf(line.c_str(), "ended %lld %u", &micros, &code) == 2) {
                told = true;
                outcome.ended = micros;
                EXPECT_EQ(code, 0u) << command << ": the program's exit code";
            } else {
                // A message box is a failure the user was told of: a flush or
                // a rename refused, a log that could not be read.
                ADD_FAILURE() << command << " in " << scene.Mounted() << ": " << line;
            }
        }
        EXPECT_TRUE(told) << command << ": the driver said neither killed nor ended";
        return outcome;
    }
    bool restore_;
};

class WindowUnderPowerCuts : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = WindowUnusable();
        if (!why.empty()) GTEST_SKIP() << "the window cannot run under power cuts here: " << why;
    }
};

// A new file and one that was there, written and flushed as the window
// flushes its log, and their folder flushed as the window flushes it, reach
// the disk: each flush takes its part out of what a cut may lose.
TEST_F(WindowUnderPowerCuts, TheWindowsFlushesReachTheDisk) {
    const struct {
        const char* flushed;
        std::vector<std::string> told;
        const char* folderOperations;  // not flushed at the cut: the new file's name
        const char* writes;            // the appended bytes
    } cases[] = {
        {"none", {}, "1", "1"},
        {"file", {"file ok"}, "1", "0"},
        {"all", {"file ok", "folder ok"}, "0", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flushed);
        TempDir underneath;
        TempDir mountPoint;
        fs::create_directory(underneath.root() / "folder");
        WriteFile((underneath.root() / "folder" / "old.txt").u16string(), "old ");
        ForgetfulMount mount(underneath.root(), mountPoint.root());
        EXPECT_EQ(Drive({"flush", ToUtf8(OnDriveZ(mountPoint.root() / "folder")), c.flushed}), c.told);
        const std::string report = mount.Cut(1);
        EXPECT_EQ(ReportValue(report, "folder_operations"), c.folderOperations) << report;
        EXPECT_EQ(ReportValue(report, "writes"), c.writes) << report;
    }
}

class WindowPowerCuts : public WindowUnderPowerCuts, public ::testing::WithParamInterface<int> {};

TEST_P(WindowPowerCuts, KilledAndCutAtRandomTheWindowLosesNoName) {
    WindowCommand command(GetParam() == 1);
    MakePowerCuts(command, 10 + GetParam(), 3);
}

INSTANTIATE_TEST_SUITE_P(Buttons, WindowPowerCuts, ::testing::Range(0, 2));

}  // namespace
}  // namespace dtm::test
