// The status line of a long batch, against a clock that moves only when
// the test moves it.
#include <gtest/gtest.h>

#include "cli/progress.h"
#include "cli/texts.h"
#include "support/fakes.h"

namespace dtm {
namespace {

class ProgressTest : public ::testing::Test {
protected:
    test::FrozenClock clock{2026, 12, 15, 9, 30, 0, 0xFFFFFF00u};  // wraps during the test
    std::vector<std::u16string> written;
    std::function<void(std::u16string_view)> write = [this](std::u16string_view text) { written.emplace_back(text); };

    void At(std::uint32_t elapsed) { clock.reading.tick = 0xFFFFFF00u + elapsed; }
    void SetUp() override { cli::ChooseLanguage(true); }
};

TEST_F(ProgressTest, ShowsOnlyAfterAMomentAndThenAtIntervals) {
    cli::Progress progress(12, clock, write);
    for (std::uint32_t elapsed : {0u, 100u, 499u}) {
        At(elapsed);
        progress.Step();
    }
    EXPECT_TRUE(written.empty());
    At(500);
    progress.Step();  // 4
    At(599);
    progress.Step();  // 5: too soon after the last
    At(600);
    progress.Step();  // 6
    EXPECT_EQ(written, (std::vector<std::u16string>{u"\r処理中 4 / 12", u"\r処理中 6 / 12"}));
}

TEST_F(ProgressTest, ClearingBlanksTheLineWhichComesBackAtTheNextStep) {
    std::size_t width = 0;
    {
        cli::Progress progress(9, clock, write);
        At(1000);
        progress.Step();
        progress.Clear();
        progress.Clear();  // nothing left to clear
        progress.Step();
        width = std::u16string(u"処理中 2 / 9").size() + 3;  // three letters take two columns each
        EXPECT_EQ(written, (std::vector<std::u16string>{u"\r処理中 1 / 9", u"\r" + std::u16string(width, u' ') + u"\r",
                                                        u"\r処理中 2 / 9"}));
        written.clear();
    }
    // Gone from the terminal when the batch is over.
    EXPECT_EQ(written, std::vector<std::u16string>{u"\r" + std::u16string(width, u' ') + u"\r"});
}

}  // namespace
}  // namespace dtm
