// The window layer's promises: no exception crosses a window procedure, the
// handler ends and the error report shows the text; a control's notification
// reaches the control that sent it.
#include <gtest/gtest.h>

#include <memory>

#include "core/app_error.h"
#include "dialog_catcher.h"
#include "ui/framework/application.h"
#include "ui/framework/controls.h"
#include "ui/framework/window.h"

namespace dtm {
namespace {

constexpr UINT kThrowAppError = WM_APP + 1;
constexpr UINT kThrowOther = WM_APP + 2;

class ThrowingWindow final : public ui::Window {
public:
    int reachedAfterThrow = 0;
    ThrowingWindow() {
        Register(L"DtmThrowingWindow", nullptr, nullptr);
        Create(L"DtmThrowingWindow", L"test", WS_OVERLAPPED, 0, 0, 0, 100, 100);
    }

protected:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kThrowAppError) {
            throw AppError(u"ファイル \"C:\\x\" を作成できません。アクセスが拒否されました");
        }
        if (message == kThrowOther) throw 42;
        return Default(message, wParam, lParam);
    }
};

TEST(WindowLayer, AnExceptionInAHandlerBecomesTheErrorReport) {
    ui::Application.Title = u"dovetailmoss";
    test::DialogCatcher boxes;
    ThrowingWindow window;
    EXPECT_EQ(::SendMessageW(window.Handle(), kThrowAppError, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(window.Handle(), kThrowOther, 0, 0), 0);
    const auto shown = boxes.Take();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, u"dovetailmoss");
    EXPECT_EQ(shown[0].text, u"ファイル \"C:\\x\" を作成できません。アクセスが拒否されました");
    EXPECT_EQ(shown[1].text, u"");
    EXPECT_TRUE(::IsWindow(window.Handle()));
}

// A parent that hands its controls' notifications to them, as the main window does.
class ParentWindow final : public ui::Window {
public:
    static constexpr int kButtonId = 1;
    std::unique_ptr<ui::TButton> button;
    ParentWindow() {
        Register(L"DtmParentWindow", nullptr, nullptr);
        Create(L"DtmParentWindow", L"test", WS_OVERLAPPED, 0, 0, 0, 200, 100);
        button = std::make_unique<ui::TButton>(Handle(), kButtonId, ui::DesignRect{0, 0, 80, 25}, u"押す");
    }

protected:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY: return ToSender(message, wParam, lParam);
        default: return Default(message, wParam, lParam);
        }
    }
};

TEST(WindowLayer, AClickReachesTheButtonThatSentItAndNothingElseDoes) {
    ui::Application.Title = u"dovetailmoss";
    test::DialogCatcher boxes;
    ParentWindow window;
    const HWND button = window.button->Handle();
    int clicks = 0;
    window.button->onClick = [&clicks] { ++clicks; };
    ::SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // A menu or an accelerator with the button's number is not the button.
    ::SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(ParentWindow::kButtonId, BN_CLICKED), 0);
    // Nor is another of its notifications a click.
    ::SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(ParentWindow::kButtonId, BN_SETFOCUS),
                   reinterpret_cast<LPARAM>(button));
    EXPECT_EQ(clicks, 1);

    // What a click handler throws ends at the window procedure, as the error report.
    window.button->onClick = [] { throw AppError(u"押せません"); };
    ::SendMessageW(button, BM_CLICK, 0, 0);
    const auto shown = boxes.Take();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, u"押せません");
    EXPECT_TRUE(::IsWindow(window.Handle()));
}

}  // namespace
}  // namespace dtm
