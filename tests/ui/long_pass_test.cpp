// What reaches the window while a long pass runs: clicks, commands and keys
// sent to the other buttons run no handler, and a close stops the pass after
// the group under way, with every rename made in the log.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/rename_pass.h"
#include "drop.h"
#include "fileops/decimal_text.h"
#include "fileops/path_rules.h"
#include "fileops/win32/wide.h"
#include "form_fixture.h"
#include "support/log_lines.h"

namespace dtm {
namespace {

using Names = std::vector<std::u16string>;

constexpr DWORD kSendTimeoutMs = 10000;

class LongPassTest : public test::FormFixture {
protected:
    std::u16string logFile() const { return dir.Path(u"dovetailmoss_rename.txt"); }

    Names MakeFiles(int count) {
        Names paths;
        for (int i = 0; i < count; ++i) {
            paths.push_back(dir.Path(u"写真" + DecimalText(i) + u".jpg"));
            test::WriteFile(paths.back(), "photo");
        }
        return paths;
    }
    // The paths in the folder whose names start with prefix, in name order.
    Names InFolder(std::u16string_view prefix) const {
        Names paths;
        for (const auto& entry : std::filesystem::directory_iterator(dir.root())) {
            const std::u16string name = entry.path().filename().u16string();
            if (name.starts_with(prefix)) paths.push_back(dir.Path(name));
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    Names Renamed() const { return InFolder(u"dovetailmoss2"); }
    Names Originals() const { return InFolder(u"写真"); }

    // Presses button; once the caption shows the pass under way, act runs
    // once on another thread. False when the pass ended before it could.
    bool PressAndActWhileBusy(const ui::TButton& button, const std::function<void()>& act) {
        std::atomic<bool> done{false};
        bool acted = false;
        std::thread watcher([&] {
            while (!done && !acted) {
                wchar_t text[128] = {};
                DWORD_PTR ignored = 0;
                // With a time limit: once the pass is over, the window's thread
                // waits for this one and answers nothing.
                ::SendMessageTimeoutW(form->Handle(), WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_NORMAL,
                                      50, &ignored);
                if (win32::FromWide(text).find(u"処理中") != std::u16string::npos) {
                    act();
                    acted = true;
                }
                ::Sleep(5);
            }
        });
        Click(button);
        done = true;
        watcher.join();
        return acted;
    }
    // Handles what the window posted to itself; true when it asked to quit.
    bool QuitArrives() {
        MSG message;
        for (int i = 0; i < 200; ++i) {
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) return true;
                ::DispatchMessageW(&message);
            }
            ::Sleep(5);
        }
        return false;
    }
    void Restart() {
        form->Destroy();
        Start();
    }
};

// How a tool reaches a button without the mouse.
struct Reach {
    const char* name;
    void (*send)(HWND form, HWND button);
};

void Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &ignored);
}

const Reach kReaches[] = {
    {"BmClick", [](HWND, HWND button) { Send(button, BM_CLICK, 0, 0); }},
    {"Command",
     [](HWND form, HWND button) {
         Send(form, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
     }},
    {"SpaceKey",
     [](HWND, HWND button) {
         Send(button, WM_KEYDOWN, VK_SPACE, 0x00390001);
         Send(button, WM_KEYUP, VK_SPACE, 0xC0390001);
     }},
};

void PrintTo(const Reach& reach, std::ostream* out) { *out << reach.name; }

class InputDuringAPassTest : public LongPassTest, public ::testing::WithParamInterface<Reach> {};

TEST_P(InputDuringAPassTest, ReachesNoOtherButtonAndThePassRunsToItsEnd) {
    constexpr int kFiles = 600;
    const Names originals = MakeFiles(kFiles);
    const auto sendToEach = [&](std::vector<const ui::TButton*> buttons) {
        return [&, buttons] {
            for (const ui::TButton* button : buttons) GetParam().send(form->Handle(), button->Handle());
        };
    };

    test::DropFiles(form->Handle(), originals);
    ASSERT_TRUE(PressAndActWhileBusy(*form->execute, sendToEach({form->Button3.get(), form->Button4.get(),
                                                                 form->restore.get()})));
    EXPECT_EQ(form->ListView1->Count(), 0);
    EXPECT_EQ(Renamed().size(), static_cast<std::size_t>(kFiles));
    EXPECT_EQ(renameLog->InMemory().Count(), 3 * kFiles);
    EXPECT_TRUE(Shown().empty());

    test::DropFiles(form->Handle(), Renamed());
    ASSERT_TRUE(PressAndActWhileBusy(*form->restore, sendToEach({form->Button3.get(), form->Button4.get(),
                                                                 form->execute.get()})));
    EXPECT_EQ(form->ListView1->Count(), 0);
    Names sorted = originals;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Originals(), sorted);
    EXPECT_TRUE(Renamed().empty());
    EXPECT_EQ(renameLog->InMemory().Count(), 0);
    EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Reaches, InputDuringAPassTest, ::testing::ValuesIn(kReaches),
                         [](const auto& info) { return std::string(info.param.name); });

// How the user closes the window: its close box and Alt+F4 come as the
// system command, a program's close as the message itself.
struct Closing {
    const char* name;
    UINT message;
    WPARAM wParam;
};

void PrintTo(const Closing& closing, std::ostream* out) { *out << closing.name; }

class CloseDuringAPassTest : public LongPassTest, public ::testing::WithParamInterface<Closing> {
protected:
    // Closes the window once the pass is under way; returns how many files
    // matched found right after the close was handled.
    std::size_t CloseWhileBusy(const ui::TButton& button, const std::function<Names()>& found) {
        std::size_t atClose = 0;
        EXPECT_TRUE(PressAndActWhileBusy(button, [&] {
            Send(form->Handle(), GetParam().message, GetParam().wParam, 0);
            atClose = found().size();
        }));
        return atClose;
    }
};

TEST_P(CloseDuringAPassTest, StopsThePassAfterItsGroupWithEveryRenameLogged) {
    constexpr int kFiles = 1200;
    const Names originals = MakeFiles(kFiles);
    test::DropFiles(form->Handle(), originals);
    const std::size_t renamedAtClose = CloseWhileBusy(*form->execute, [this] { return Renamed(); });

    // The pass stopped within the group under way; the files not reached
    // stay under their old names, and listed.
    const Names renamed = Renamed();
    const Names left = Originals();
    ASSERT_FALSE(left.empty()) << "the pass ran to its end";
    EXPECT_LE(renamed.size() - renamedAtClose, kMaxRenameGroup);
    EXPECT_EQ(renamed.size() + left.size(), static_cast<std::size_t>(kFiles));
    ASSERT_EQ(form->ListView1->Count(), static_cast<int>(left.size()));
    EXPECT_TRUE(Shown().empty());
    // Every rename made is in the log's file already.
    const std::vector<std::u16string> lines = DecodeLog(test::ReadFile(logFile()));
    EXPECT_EQ(lines, LinesOf(renameLog->InMemory()));
    EXPECT_EQ(lines.size(), 3 * renamed.size());
    for (const std::u16string& path : renamed) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), path::Name(path)), lines.end()) << "not in the log";
    }
    // Then the window ends as it always does.
    EXPECT_TRUE(QuitArrives());

    // The next run restores them.
    Restart();
    test::DropFiles(form->Handle(), renamed);
    Click(*form->restore);
    EXPECT_TRUE(Renamed().empty());
    EXPECT_EQ(Originals().size(), static_cast<std::size_t>(kFiles));
    EXPECT_TRUE(Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Closings, CloseDuringAPassTest,
                         ::testing::Values(Closing{"CloseMessage", WM_CLOSE, 0},
                                           Closing{"CloseCommand", WM_SYSCOMMAND, SC_CLOSE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dtm
