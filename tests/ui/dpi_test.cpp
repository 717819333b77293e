// The window at 144 DPI: ctest runs this program in a Wine prefix whose
// system DPI is 144 (DTM_WINE_DPI=144), since Wine reads it once per process.
#include <windows.h>

#include "drop.h"
#include "form_fixture.h"
#include "layout_check.h"
#include "ui/framework/dpi.h"

namespace dtm {
namespace {

class HighDpiTest : public test::FormFixture {};

TEST_F(HighDpiTest, ControlsStandAtOneAndAHalfTimesTheirDesignWithTextWhole) {
    ASSERT_EQ(ui::DpiOf(form->Handle()), 144) << "run through ctest, or with DTM_WINE_DPI=144 scripts/wine-test.sh";
    test::WriteFile(dir.Path(u"会議メモ（第3回）.docx"), "x");
    test::DropFiles(form->Handle(), {dir.Path(u"会議メモ（第3回）.docx")});
    test::ExpectLaidOutAt(*form, 144);
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace dtm
