// The window and the console program in one working folder, on one rename
// log: each restores what the other renamed, the window still open while the
// console program works.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "program_run.h"

namespace dtm {
namespace {

class WindowAndCliTest : public test::CliFixture {
protected:
    test::ProgramCopy program;
};

TEST_F(WindowAndCliTest, EachRestoresWhatTheOtherRenamed) {
    Make(u"by window.txt");
    Make(u"by console.txt");
    std::u16string consoleNew;
    {
        test::ProgramRun window(program.exe, dir.folder(), {dir.Path(u"by window.txt")});
        window.Press(L"実行");

        const test::CliResult renamed = Run({"rename", "by console.txt"});
        ASSERT_EQ(renamed.status, 0) << renamed.err;
        consoleNew = FromUtf8(test::Fields(test::Lines(renamed.out).at(0)).at(1));

        // Both renames are in the one log, the window's first.
        const test::CliResult listed = Run({"list"});
        EXPECT_EQ(listed.status, 0);
        const auto rows = test::Lines(listed.out);
        ASSERT_EQ(rows.size(), 2u);
        const auto windowRow = test::Fields(rows[0]);
        ASSERT_EQ(windowRow.size(), 4u);
        EXPECT_EQ(windowRow[0], ToUtf8(dir.folder()));
        EXPECT_EQ(windowRow[1], "by window.txt");
        EXPECT_EQ(windowRow[3], "present");
        EXPECT_EQ(test::Fields(rows[1]).at(1), "by console.txt");

        const test::CliResult restored = Run({"restore", windowRow[0] + windowRow[2]});
        EXPECT_EQ(restored.status, 0) << restored.err;
        EXPECT_TRUE(Holds(u"by window.txt"));

        EXPECT_EQ(window.Close(), 0u);
        EXPECT_TRUE(window.boxes->Take().empty());
    }
    ASSERT_EQ(LogLines().size(), 3u);
    EXPECT_EQ(LogLines()[1], u"by console.txt");
    {
        test::ProgramRun window(program.exe, dir.folder(), {consoleNew});
        window.Press(L"復元");
        EXPECT_EQ(window.Close(), 0u);
        EXPECT_TRUE(window.boxes->Take().empty());
    }
    EXPECT_TRUE(Holds(u"by console.txt"));
    EXPECT_FALSE(test::Exists(consoleNew));
    // Empty at the window's exit, so deleted.
    EXPECT_FALSE(test::Exists(log));
}

}  // namespace
}  // namespace dtm
