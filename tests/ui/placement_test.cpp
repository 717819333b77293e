// A stored position that would leave the caption bar off every work area:
// the window is brought back where it can be dragged; one that leaves the
// caption bar reachable stands as stored, even partly off screen.
#include <windows.h>

#include <string>

#include "form_fixture.h"

namespace dtm {
namespace {

class PlacementTest : public test::FormFixture {
protected:
    void StoreAndStart(int top, int left) {
        const std::wstring ini = SettingsBesideProgram().wstring();
        ::WritePrivateProfileStringW(L"setting", L"Top", std::to_wstring(top).c_str(), ini.c_str());
        ::WritePrivateProfileStringW(L"setting", L"Left", std::to_wstring(left).c_str(), ini.c_str());
        Start();
    }
};

TEST_F(PlacementTest, TheCaptionBarStaysReachableOnTheWorkArea) {
    RECT work;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    RECT outer;
    ::GetWindowRect(form->Handle(), &outer);
    POINT clientTop{0, 0};
    ::ClientToScreen(form->Handle(), &clientTop);
    const LONG width = outer.right - outer.left;
    const LONG height = outer.bottom - outer.top;
    const LONG caption = clientTop.y - outer.top;  // the band above the client area
    ASSERT_GT(caption, 0);
    ASSERT_GT(work.right - work.left, width);
    ASSERT_GT(work.bottom - work.top, height);

    const struct {
        const char* what;
        LONG top, left;
        LONG placedTop, placedLeft;
    } cases[] = {
        {"far above", work.top - 330, work.left + 100, work.top, work.left + 100},
        {"a little above, a little left", work.top - 50, work.left - 10, work.top, work.left},
        {"caption cut at the top", work.top - 1, work.left + 200, work.top, work.left + 200},
        {"too little of it on the left", work.top + 100, work.left - width + 99, work.top + 100, work.left},
        {"too little of it on the right", work.top + 100, work.right - 99, work.top + 100, work.right - width},
        {"caption cut at the bottom", work.bottom - caption + 1, work.left, work.bottom - height, work.left},
        {"below every monitor", work.bottom + 2000, work.left + 10, work.bottom - height, work.left + 10},
        // Reachable: stored positions stand, even with most of the window off screen.
        {"enough of it on the left", work.top, work.left - width + 100, work.top, work.left - width + 100},
        {"enough of it on the right", work.top + 40, work.right - 100, work.top + 40, work.right - 100},
        {"only the caption on screen", work.bottom - caption, work.left + 30, work.bottom - caption, work.left + 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreAndStart(c.top, c.left);
        RECT placed;
        ::GetWindowRect(form->Handle(), &placed);
        EXPECT_EQ(placed.top, c.placedTop);
        EXPECT_EQ(placed.left, c.placedLeft);
        EXPECT_EQ(placed.right - placed.left, width);
    }
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace dtm
