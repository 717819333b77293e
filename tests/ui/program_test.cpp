// The whole program as a process: start-up, exit, the settings file beside
// the executable and the rename log in the working folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "fileops/win32/wide.h"
#include "program_run.h"
#include "support/bytes.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"
#include "support/win32/held_open.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
protected:
    test::ProgramCopy program;
    const test::TempDir& exeDir = program.folder;
    test::TempDir workDir;
    std::u16string exe = program.exe;
    std::u16string ini = exeDir.Path(u"dovetailmoss.ini");
    std::u16string log = workDir.Path(u"dovetailmoss_rename.txt");

    void WriteSettings(const char16_t* top, const char16_t* left) const {
        if (top) ::WritePrivateProfileStringW(L"setting", L"Top", win32::Wide(top), win32::Wide(ini));
        if (left) ::WritePrivateProfileStringW(L"setting", L"Left", win32::Wide(left), win32::Wide(ini));
        if (!top && !left) ::WritePrivateProfileStringW(L"setting", L"Other", L"1", win32::Wide(ini));
    }
    int Setting(const wchar_t* key) const {
        return static_cast<int>(::GetPrivateProfileIntW(L"setting", key, -99999, win32::Wide(ini)));
    }
    std::vector<std::u16string> Run(RECT* placed = nullptr) {
        test::ProgramRun run(exe, workDir.folder());
        if (placed) *placed = run.WindowRect();
        EXPECT_EQ(run.Close(), 0u);
        std::vector<std::u16string> texts;
        for (auto& box : run.boxes->Take()) texts.push_back(box.text);
        return texts;
    }
};

TEST_F(ProgramTest, FirstStartOpensAtTheDesignedPlaceAndKeepsItAtExit) {
    RECT placed;
    EXPECT_TRUE(Run(&placed).empty());
    EXPECT_EQ(placed.left, 354);
    EXPECT_EQ(placed.top, 666);
    EXPECT_EQ(Setting(L"Top"), 666);
    EXPECT_EQ(Setting(L"Left"), 354);
    // Nothing was renamed and there was no log: none is made.
    EXPECT_FALSE(test::Exists(log));
    EXPECT_FALSE(test::Exists(exeDir.Path(u"dovetailmoss_rename.txt")));
}

TEST_F(ProgramTest, AStoredPositionIsAppliedAsItStands) {
    const struct {
        const char16_t *top, *left;
        LONG expectedTop, expectedLeft;
    } cases[] = {
        {u"0x20", u"100", 32, 100},
        {u"  900", u"$-10", 900, 0},     // partly off screen, its caption bar on it; "$-10" is no integer
        {u"x40", nullptr, 64, 0},        // a missing key puts that edge at 0
        {u"-0X10", u"+7", 0, 7},          // "-0X10" keeps its sign before the prefix: no integer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::Utf16Le(c.top));
        fs::remove(test::FsPath(ini));
        WriteSettings(c.top, c.left);
        RECT placed;
        EXPECT_TRUE(Run(&placed).empty());
        EXPECT_EQ(placed.top, c.expectedTop);
        EXPECT_EQ(placed.left, c.expectedLeft);
    }
}

TEST_F(ProgramTest, APositionOnNoMonitorIsBroughtBackOntoTheNearestOne) {
    WriteSettings(u"5000", u"-3000");
    RECT placed;
    EXPECT_TRUE(Run(&placed).empty());
    RECT work;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(placed.left, work.left);
    EXPECT_EQ(placed.bottom, work.bottom);
    EXPECT_EQ(Setting(L"Left"), work.left);
}

TEST_F(ProgramTest, TheNextStartPutsTheWindowWhereItWasLeft) {
    {
        test::ProgramRun run(exe, workDir.folder());
        ::SetWindowPos(run.Window(), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        EXPECT_EQ(run.Close(), 0u);
    }
    EXPECT_EQ(Setting(L"Top"), 150);
    EXPECT_EQ(Setting(L"Left"), 200);
    RECT placed;
    Run(&placed);
    EXPECT_EQ(placed.left, 200);
    EXPECT_EQ(placed.top, 150);
}

TEST_F(ProgramTest, SettingsLiveBesideTheProgramAndTheLogInTheWorkingFolder) {
    // One entry with bare LF endings: the exit writes it back in its own form.
    const std::string lf = test::kBom + test::Utf16Le(u"C:\\写真\\\nold.jpg\ndovetailmoss20261215-093000-00001000.jpg\n");
    test::WriteFile(log, lf);
    EXPECT_TRUE(Run().empty());
    EXPECT_EQ(test::ReadFile(log), EncodeLog(DecodeLog(lf)));
    EXPECT_TRUE(test::Exists(ini));
    EXPECT_FALSE(test::Exists(workDir.Path(u"dovetailmoss.ini")));
    EXPECT_FALSE(test::Exists(exeDir.Path(u"dovetailmoss_rename.txt")));
}

TEST_F(ProgramTest, AnUnwritableSettingsFileIsReportedWithItsPath) {
    // Root ignores permissions here, so a folder stands in the file's way.
    fs::create_directory(test::FsPath(ini));
    const auto texts = Run();
    // The path is the executable's folder, its separator doubled, and the name.
    EXPECT_EQ(texts, std::vector<std::u16string>{exeDir.folder() + u"\\dovetailmoss.ini に書き込めません"});
}

TEST_F(ProgramTest, ALogFileThatCannotBeReadAtStartIsNeitherDeletedNorOverwritten) {
    const std::string entries = test::kBom + test::Utf16Le(u"C:\\\r\nold.txt\r\ndovetailmoss1.txt\r\n");
    test::WriteFile(log, entries);
    std::vector<std::u16string> texts;
    {
        // Another program has the file open for writing while this one starts.
        win32::UniqueFile writer = test::HoldForWriting(log);
        ASSERT_TRUE(writer);
        test::ProgramRun run(exe, workDir.folder());
        ASSERT_TRUE(run.boxes->WaitFor(1, 10000));
        writer.reset();
        EXPECT_EQ(run.Close(), 0u);
        for (auto& box : run.boxes->Take()) texts.push_back(box.text);
    }
    ASSERT_EQ(texts.size(), 1u);
    const std::u16string head = u"ファイル " + log + u" は開けません。 ";
    EXPECT_EQ(texts[0].substr(0, head.size()), head);
    EXPECT_EQ(test::ReadFile(log), entries);
}

TEST_F(ProgramTest, FilesOnTheCommandLineAreListedAsADropListsThem) {
    fs::create_directory(test::FsPath(workDir.Path(u"folder")));
    for (const char16_t* name : {u"報告 書.pdf", u"b.txt", u"c"}) test::WriteFile(workDir.Path(name), "x");
    {
        // A full path, one relative to the working folder, a folder and a
        // missing file, as "Send To" and a console may hand them over.
        test::ProgramRun run(exe, workDir.folder(),
                             {workDir.Path(u"報告 書.pdf"), u"b.txt", workDir.Path(u"folder"), u"gone.txt", u"c"});
        run.Press(L"実行");
        EXPECT_EQ(run.Close(), 0u);
        EXPECT_TRUE(run.boxes->Take().empty());
    }
    // Exactly the three files were listed, in order, and renamed from the list.
    const std::vector<std::u16string> lines = DecodeLog(test::ReadFile(log));
    ASSERT_EQ(lines.size(), 9u);
    const char16_t* old[] = {u"報告 書.pdf", u"b.txt", u"c"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[3 * i], workDir.folder());
        EXPECT_EQ(lines[3 * i + 1], old[i]);
        EXPECT_FALSE(test::Exists(workDir.Path(old[i])));
        EXPECT_TRUE(test::Exists(workDir.Path(lines[3 * i + 2])));
    }
    EXPECT_TRUE(fs::is_directory(test::FsPath(workDir.Path(u"folder"))));
}

// Whether the keyboard focus of the window's thread comes to control within a few seconds.
bool FocusComesTo(HWND window, HWND control, int tenthsOfASecond = 50) {
    const DWORD thread = ::GetWindowThreadProcessId(window, nullptr);
    for (int i = 0; i < 10 * tenthsOfASecond; ++i) {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        if (::GetGUIThreadInfo(thread, &info) && info.hwndFocus == control) return true;
        ::Sleep(10);
    }
    return false;
}

// Whether control has the focus once the window is active again. A box's
// end activates it, but now and then under Xvfb, with no window manager,
// the X server's focus falls back to the root and Wine activates the
// desktop instead: the window is then activated as a click on its caption
// would, again while the X server, slow on a busy machine, hands the focus
// elsewhere. A window that is active with the focus elsewhere fails.
bool FocusBackOn(HWND window, HWND control) {
    for (int tries = 0; tries < 6; ++tries) {
        if (FocusComesTo(window, control, 20)) return true;
        if (::GetForegroundWindow() == window) return FocusComesTo(window, control, 20);
        ::SetForegroundWindow(window);
    }
    return false;
}

// The keyboard starts on the list, the first control of the tab order,
// however the program was started, and is back there after the About box.
TEST_F(ProgramTest, TheKeyboardFocusStartsOnTheListAndComesBackToIt) {
    test::WriteFile(workDir.Path(u"a.txt"), "x");
    struct Start {
        const char* what;
        std::vector<std::u16string> args;
        std::size_t boxesAtStart;
    };
    const Start starts[] = {
        {"no files", {}, 0},
        {"a file", {workDir.Path(u"a.txt")}, 0},
        {"a file and a refused one", {u"nul.txt", workDir.Path(u"a.txt")}, 1},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.what);
        test::ProgramRun run(exe, workDir.folder(), start.args);
        const HWND list = ::FindWindowExW(run.Window(), nullptr, L"SysListView32", nullptr);
        ASSERT_TRUE(list);
        EXPECT_TRUE(FocusComesTo(run.Window(), list));
        run.Press(L"バージョン情報");
        EXPECT_TRUE(FocusBackOn(run.Window(), list));
        EXPECT_EQ(run.Close(), 0u);
        EXPECT_EQ(run.boxes->Take().size(), start.boxesAtStart + 1);
    }
}

}  // namespace
}  // namespace dtm
