#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include "drop.h"
#include "fileops/decimal_text.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "fileops/win32/wide.h"
#include "form_fixture.h"
#include "layout_check.h"
#include "other_copy.h"
#include "support/blocked_file.h"
#include "support/fakes.h"
#include "texts/user_texts.h"

#include <atomic>
#include <thread>

namespace dtm {
namespace {

using test::DropFiles;
using Texts = std::vector<std::u16string>;
using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

class MainWindowTest : public test::FormFixture {
protected:
    std::u16string File(std::u16string_view name, std::string_view content = "data") {
        test::WriteFile(dir.Path(name), content);
        return dir.Path(name);
    }
};

TEST_F(MainWindowTest, IsLaidOutAsDesigned) {
    const HWND window = form->Handle();
    DropFiles(window, {File(u"見積書.xlsx")});
    test::ExpectLaidOutAt(*form, 96);
    const LONG style = ::GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    wchar_t caption[64];
    ::GetWindowTextW(window, caption, 64);
    EXPECT_STREQ(caption, L"dovetailmoss");
    RECT outer;
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 354);
    EXPECT_EQ(outer.top, 666);

    const HWND list = form->ListView1->Handle();
    const LONG listStyle = ::GetWindowLongW(list, GWL_STYLE);
    EXPECT_EQ(listStyle & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_FALSE(listStyle & LVS_EDITLABELS);
    EXPECT_FALSE(listStyle & WS_BORDER);
    EXPECT_FALSE(::GetWindowLongW(list, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    EXPECT_TRUE(ListView_GetExtendedListViewStyle(list) & LVS_EX_GRIDLINES);

    // Tab order: list, version, clear, run, restore.
    std::vector<HWND> order;
    HWND at = list;
    for (int i = 0; i < 5; ++i) {
        order.push_back(at);
        at = ::GetNextDlgTabItem(window, at, FALSE);
    }
    EXPECT_EQ(order, (std::vector<HWND>{list, form->Button3->Handle(), form->Button4->Handle(),
                                         form->execute->Handle(), form->restore->Handle()}));
    EXPECT_EQ(at, list);
}

TEST_F(MainWindowTest, ADropListsFilesOnlyAndReplacesTheList) {
    const auto a = File(u"a.txt");
    const auto b = File(u"報告書.pdf");
    const auto c = File(u"c");
    std::filesystem::create_directory(dir.root() / "folder");
    DropFiles(form->Handle(), {a, dir.Path(u"folder"), b, c, dir.Path(u"gone.txt")});
    EXPECT_EQ(Listed(), (Rows{{u"a.txt", dir.folder()}, {u"報告書.pdf", dir.folder()}, {u"c", dir.folder()}}));

    test::TempDir other;
    test::WriteFile(other.Path(u"a.txt"), "other");
    DropFiles(form->Handle(), {other.Path(u"a.txt"), a});
    EXPECT_EQ(Listed(), (Rows{{u"a.txt", other.folder()}, {u"a.txt", dir.folder()}}));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(MainWindowTest, RunRenamesTheListedFilesAndRestoreBringsThemBack) {
    const auto a = File(u"見積書.xlsx", "A");
    const auto b = File(u"写真.JPG", "B");
    DropFiles(form->Handle(), {a, b});
    Click(*form->execute);
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(renameLog->InMemory().Count(), 6);
    const std::u16string newA = dir.Path(renameLog->InMemory().Get(2));
    const std::u16string newB = dir.Path(renameLog->InMemory().Get(5));
    EXPECT_FALSE(test::Exists(a));
    EXPECT_EQ(test::ReadFile(newA), "A");
    EXPECT_EQ(test::ReadFile(newB), "B");
    EXPECT_EQ(newB.substr(newB.size() - 4), u".JPG");

    // Clearing the list leaves the log: the renamed files still restore.
    DropFiles(form->Handle(), {newA, newB});
    Click(*form->Button4);
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(renameLog->InMemory().Count(), 6);
    DropFiles(form->Handle(), {newA, newB});
    Click(*form->restore);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(renameLog->InMemory().Count(), 0);
    EXPECT_EQ(test::ReadFile(a), "A");
    EXPECT_EQ(test::ReadFile(b), "B");
}

TEST_F(MainWindowTest, MessagesAppearInTheMessageBoxWithTheirExactTexts) {
    const auto locked = File(u"locked.txt");
    DropFiles(form->Handle(), {locked});
    {
        test::BlockedFile hold(locked);
        Click(*form->execute);
    }
    EXPECT_EQ(Shown(), Texts{u"ファイルがロックされています。"});
    EXPECT_EQ(Listed(), (Rows{{u"locked.txt", dir.folder()}}));

    Click(*form->restore);
    EXPECT_EQ(Shown(), Texts{u"メモリー上に保存されていません。中断します"});

    // Lines apart by single LF characters.
    Click(*form->Button3);
    EXPECT_EQ(Shown(), Texts{u"dovetailmoss v0.10\n\nCopyright (C) 2026 the dovetailmoss developers"});
}

// A path longer than the shell's 259-unit buffer is read whole: it is never
// taken for the shorter path it begins with.
TEST_F(MainWindowTest, ALongDroppedPathIsNeverConfusedWithAShorterOne) {
    std::u16string folder = dir.folder();
    while (folder.size() < 200) folder += u"subfolder" + std::u16string(1, u'\\');
    std::filesystem::create_directories(test::FsPath(folder));
    const std::u16string longPath = folder + std::u16string(300 - folder.size(), u'n') + u".txt";
    const std::u16string cut = longPath.substr(0, 259);
    test::WriteFile(longPath, "long");
    test::WriteFile(cut, "short");
    DropFiles(form->Handle(), {longPath});
    const Rows rows = Listed();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].second + rows[0].first, longPath);

    Click(*form->execute);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(test::ReadFile(cut), "short");
    ASSERT_EQ(renameLog->InMemory().Count(), 3);
    EXPECT_EQ(renameLog->InMemory().Get(1), path::Name(longPath));
    EXPECT_EQ(test::ReadFile(folder + std::u16string(renameLog->InMemory().Get(2))), "long");
}

TEST_F(MainWindowTest, APathTooLongForTheRenameFailsWithTheUsualMessage) {
    std::u16string folder = dir.folder();
    while (folder.size() < 480) folder += u"subfolder" + std::u16string(1, u'\\');
    std::filesystem::create_directories(test::FsPath(folder));
    const std::u16string name = u"名前.txt";
    test::WriteFile(folder + name, "x");
    DropFiles(form->Handle(), {folder + name});
    ASSERT_EQ(form->ListView1->Count(), 1);
    Click(*form->execute);
    EXPECT_EQ(Shown(), Texts{folder + name + u"をリネームできません"});
    EXPECT_EQ(renameLog->InMemory().Count(), 0);
    EXPECT_EQ(test::ReadFile(folder + name), "x");
}

// A long pass keeps the window alive: from another thread the caption shows
// progress and the buttons are off (a close meanwhile: see long_pass_test).
TEST_F(MainWindowTest, ALongPassShowsProgressWithItsInputOff) {
    constexpr int kFiles = 600;
    std::vector<std::u16string> paths;
    for (int i = 0; i < kFiles; ++i) paths.push_back(File(u"写真" + DecimalText(i) + u".jpg"));
    test::DropFiles(form->Handle(), paths);
    ASSERT_EQ(form->ListView1->Count(), kFiles);

    std::atomic<bool> done{false};
    std::vector<std::u16string> captions;
    bool buttonsOffWhileBusy = true;
    bool dropsOffWhileBusy = true;
    std::thread watcher([&] {
        while (!done) {
            // With a time limit: once the pass is over, the window's thread
            // waits for this one and answers nothing.
            const auto caption = [&] {
                wchar_t text[128] = {};
                DWORD_PTR ignored = 0;
                ::SendMessageTimeoutW(form->Handle(), WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                                      50, &ignored);
                return win32::FromWide(text);
            };
            const std::u16string before = caption();
            if (before.find(u"処理中") != std::u16string::npos) {
                if (captions.empty() || captions.back() != before) captions.push_back(before);
                bool buttonOn = false;
                for (const ui::TButton* button : {form->execute.get(), form->restore.get(), form->Button4.get(),
                                                  form->Button3.get()}) {
                    buttonOn = buttonOn || ::IsWindowEnabled(button->Handle());
                }
                const bool dropsOn = (::GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
                // The window sets its caption before its buttons when a pass
                // ends: only a caption that still says busy after the look
                // shows that the look was made during the pass.
                if (caption().find(u"処理中") != std::u16string::npos) {
                    if (buttonOn) buttonsOffWhileBusy = false;
                    if (dropsOn) dropsOffWhileBusy = false;
                }
            }
            ::Sleep(5);
        }
    });
    Click(*form->execute);
    done = true;
    watcher.join();

    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(renameLog->InMemory().Count(), 3 * kFiles);
    EXPECT_TRUE(Shown().empty());
    ASSERT_GE(captions.size(), 2u) << "no progress was shown";
    EXPECT_TRUE(captions.front().starts_with(u"dovetailmoss - 処理中 "));
    EXPECT_TRUE(captions.front().ends_with(u" / 600"));
    EXPECT_NE(captions.front(), captions.back());
    EXPECT_TRUE(buttonsOffWhileBusy);
    EXPECT_TRUE(dropsOffWhileBusy);
    wchar_t caption[64];
    ::GetWindowTextW(form->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"dovetailmoss");
    for (const ui::TButton* button : {form->execute.get(), form->restore.get(), form->Button4.get(), form->Button3.get()}) {
        EXPECT_TRUE(::IsWindowEnabled(button->Handle()));
    }
    EXPECT_TRUE(::GetWindowLongW(form->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

}  // namespace
}  // namespace dtm

namespace dtm {
namespace {

// Another copy of the program holds the log's lock: the window says in its
// caption that it waits, goes on answering, shows no message box, and does
// the pass once the lock is free.
TEST_F(MainWindowTest, APassWaitsForAnotherCopyWithTheWindowAnswering) {
    DropFiles(form->Handle(), {File(u"a.txt")});
    test::OtherCopy other(dir.Path(u"dovetailmoss_rename.txt.lock"), [this] { return form->Handle(); });
    Click(*form->execute);
    other.Stop();

    EXPECT_EQ(other.waitingCaption(), u"dovetailmoss - 待機中 (別の dovetailmoss がログを使用中です)");
    EXPECT_TRUE(other.buttonsOff());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(renameLog->InMemory().Count(), 3);
    wchar_t caption[64];
    ::GetWindowTextW(form->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"dovetailmoss");
}

// A copy that writes itself into the lock file is named in the caption, by
// its kind and process id (here this process's).
TEST_F(MainWindowTest, TheWaitingCaptionNamesTheCopyWhereItsLockFileSays) {
    const std::u16string pid = DecimalText(::GetCurrentProcessId());
    const std::pair<HolderKind, std::u16string> cases[] = {
        {HolderKind::kConsole, u"dovetailmoss - 待機中 (dovetailmoss-cli (プロセス ID " + pid + u") がログを使用中です)"},
        {HolderKind::kWindow, u"dovetailmoss - 待機中 (別の dovetailmoss (プロセス ID " + pid + u") がログを使用中です)"},
    };
    for (const auto& [kind, caption] : cases) {
        DropFiles(form->Handle(), {File(u"a.txt")});
        test::OtherCopy other(dir.Path(u"dovetailmoss_rename.txt.lock"), [this] { return form->Handle(); }, kind);
        Click(*form->execute);
        other.Stop();
        EXPECT_EQ(other.waitingCaption(), caption);
        EXPECT_EQ(form->ListView1->Count(), 0);
    }
}

// A lock file that cannot be made is no other copy: reported at once.
TEST_F(MainWindowTest, ALockFileThatCannotBeMadeIsReportedAtOnce) {
    DropFiles(form->Handle(), {File(u"a.txt")});
    std::filesystem::create_directory(dir.root() / "dovetailmoss_rename.txt.lock");
    Click(*form->execute);
    const Texts shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    const std::u16string head = u"ファイル \"" + dir.Path(u"dovetailmoss_rename.txt.lock") + u"\" を作成できません。";
    EXPECT_EQ(shown[0].substr(0, head.size()), head);
    EXPECT_EQ(form->ListView1->Count(), 1);
    EXPECT_TRUE(test::Exists(dir.Path(u"a.txt")));
}

// The log is the user's only way back to a name: dropped with other files,
// it is refused by name and keeps its own.
TEST_F(MainWindowTest, TheLogDroppedWithOtherFilesIsRefused) {
    DropFiles(form->Handle(), {File(u"a.txt")});
    Click(*form->execute);
    ASSERT_TRUE(Shown().empty());
    const std::u16string log = dir.Path(u"dovetailmoss_rename.txt");
    const std::string before = test::ReadFile(log);
    DropFiles(form->Handle(), {File(u"b.txt"), log});
    Click(*form->execute);
    EXPECT_EQ(Shown(), Texts{log + u": dovetailmoss が記録に使うファイルです。このファイルはそのままにしました。"});
    EXPECT_EQ(Listed(), (Rows{{u"dovetailmoss_rename.txt", dir.folder()}}));
    EXPECT_EQ(test::ReadFile(log).substr(0, before.size()), before);
    EXPECT_EQ(renameLog->InMemory().Count(), 6);
}

// A log a text editor saved again as UTF-8 still gives the old names back.
TEST_F(MainWindowTest, ALogSavedAsUtf8GivesTheOldNamesBack) {
    const std::u16string newName = u"dovetailmoss20261215-093000-00001000.txt";
    File(newName, "mine");
    const std::u16string text = dir.folder() + u"\r\n見積書.txt\r\n" + newName + u"\r\n";
    test::WriteFile(dir.Path(u"dovetailmoss_rename.txt"), "\xEF\xBB\xBF" + ToUtf8(text));
    Start();
    DropFiles(form->Handle(), {dir.Path(newName)});
    Click(*form->restore);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(test::ReadFile(dir.Path(u"見積書.txt")), "mine");
    EXPECT_EQ(renameLog->InMemory().Count(), 0);
}

}  // namespace
}  // namespace dtm
