// What only Windows has: files held open by another program without sharing.
#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "core/messages.h"
#include "support/blocked_file.h"

namespace dtm {
namespace {

class WindowsCliTest : public test::CliFixture {};

TEST_F(WindowsCliTest, RenameStopsAtALockedFileWithTheWindowsMessage) {
    for (const char16_t* name : {u"first.txt", u"held.txt", u"third.txt"}) Make(name);
    const test::BlockedFile held(dir.Path(u"held.txt"));
    const test::CliResult result = Run({"rename", "first.txt", "held.txt", "third.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::Lines(result.out).size(), 1u);
    EXPECT_EQ(test::Lines(result.err), std::vector<std::string>{"dovetailmoss-cli: " + PathOf(u"held.txt") + ": " +
                                                                ToUtf8(text::kFileLocked)});
    EXPECT_TRUE(Holds(u"held.txt"));
    EXPECT_TRUE(Holds(u"third.txt"));
    EXPECT_EQ(LogLines().size(), 3u);
}

}  // namespace
}  // namespace dtm
