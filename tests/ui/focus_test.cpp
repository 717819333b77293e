// The keyboard focus: on the first control of the tab order when the window
// opens, and back on the control that had it when a message box closes.
#include <windows.h>

#include <functional>

#include "drop.h"
#include "form_fixture.h"

namespace dtm {
namespace {

class FocusTest : public test::FormFixture {
protected:
    // Handles the window's messages until control has the focus, for a few
    // seconds at most: the window is activated when the system gets to it.
    static bool FocusComesTo(HWND control, int tenthsOfASecond = 50) {
        MSG message;
        for (int i = 0; i < 10 * tenthsOfASecond; ++i) {
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
            if (::GetFocus() == control) return true;
            ::Sleep(10);
        }
        return false;
    }
    // Whether control has the focus once the window is active again. A box's
    // end activates it, but now and then under Xvfb, with no window manager,
    // the X server's focus falls back to the root and Wine activates the
    // desktop instead: the window is then activated as a click on its
    // caption would.
    bool FocusBackOn(HWND control) const {
        if (FocusComesTo(control, 20)) return true;
        if (::GetForegroundWindow() == form->Handle()) return false;
        ::SetForegroundWindow(form->Handle());
        return FocusComesTo(control);
    }
    void ShowWindow() {
        form->Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(form->Handle());
    }
};

TEST_F(FocusTest, IsOnTheListWhenTheWindowOpens) {
    ShowWindow();
    EXPECT_TRUE(FocusComesTo(form->ListView1->Handle()));
}

TEST_F(FocusTest, ComesBackToItsControlWhenAMessageBoxCloses) {
    test::WriteFile(dir.Path(u"unknown.txt"), "not renamed");
    struct Case {
        const char* what;
        HWND focused;
        std::function<void()> showBox;
    };
    const Case cases[] = {
        {"the About box", form->Button3->Handle(), [this] { Click(*form->Button3); }},
        {"a refused drop", form->execute->Handle(),
         [this] { test::DropFiles(form->Handle(), {dir.Path(u"nul.txt")}); }},
        {"a refused drop, on the list", form->ListView1->Handle(),
         [this] { test::DropFiles(form->Handle(), {dir.Path(u"CON")}); }},
        {"a pass's message", form->restore->Handle(),
         [this] {
             test::DropFiles(form->Handle(), {dir.Path(u"unknown.txt")});
             Click(*form->restore);
         }},
    };
    ShowWindow();
    ASSERT_TRUE(FocusComesTo(form->ListView1->Handle()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetFocus(c.focused);
        ASSERT_EQ(::GetFocus(), c.focused);
        c.showBox();
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_TRUE(FocusBackOn(c.focused)) << "the focus is on " << ::GetFocus();
    }
}

}  // namespace
}  // namespace dtm
