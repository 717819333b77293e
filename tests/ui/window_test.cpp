// The window layer's promise: no exception crosses a window procedure; the
// handler ends and the error report shows the text.
#include <gtest/gtest.h>

#include "core/app_error.h"
#include "dialog_catcher.h"
#include "ui/framework/application.h"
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

}  // namespace
}  // namespace dtm
