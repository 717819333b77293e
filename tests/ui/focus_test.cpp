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
    // Handles what is waiting for the window's thread.
    static void Pump() {
        MSG message;
        for (int i = 0; i < 20; ++i) {
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
            ::Sleep(5);
        }
    }
    void ShowWindow() {
        form->Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(form->Handle());
        Pump();
    }
};

TEST_F(FocusTest, IsOnTheListWhenTheWindowOpens) {
    ShowWindow();
    EXPECT_EQ(::GetFocus(), form->ListView1->Handle());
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::SetFocus(c.focused);
        ASSERT_EQ(::GetFocus(), c.focused);
        c.showBox();
        Pump();
        EXPECT_EQ(Shown().size(), 1u);
        EXPECT_EQ(::GetFocus(), c.focused);
    }
}

}  // namespace
}  // namespace dtm
