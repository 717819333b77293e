// The shell's answer is checked against the disk: a shell that reports a
// rename it did not do, or a failure after doing it, changes nothing about
// what the log keeps. Wine's shell never lies, so a stand-in does.
#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "support/pass_fixture.h"
#include "support/recording_files.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;
using Shell = test::RecordingFiles::Shell;

// The shell's answer is the opposite of what happened.
const struct Lie {
    const char* what;
    Shell shell;
    bool happened;
} kLies[] = {
    {"a failure reported after the rename happened", Shell::kSaysFailedAfterRenaming, true},
    {"success reported for a rename that did not happen", Shell::kSaysDoneWithoutRenaming, false},
};

class CheckedRenameTest : public test::PassFixture {
protected:
    test::RecordingFiles files;
    RenameLogFile checked{log, dir.Path(kRenameLogFileName), notices, files};
    const std::u16string newName = u"dovetailmoss20261215-093000-00001000.txt";
};

TEST_F(CheckedRenameTest, TheRenamePassGoesByWhatTheDiskShows) {
    for (const Lie& c : kLies) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        test::WriteFile(folder.Path(u"a.txt"), "a");
        list.rows.clear();
        list.Add(folder.folder(), u"a.txt");
        messages.texts.clear();
        checked.LoadAtStart();
        files.shell = c.shell;

        RunRenamePass(list, checked, stamps, messages);
        EXPECT_EQ(LinesOnDisk(), log.Lines());
        if (c.happened) {
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_EQ(list.Count(), 0u);
            ASSERT_EQ(log.Count(), 3);
            EXPECT_EQ(log.Get(0), folder.folder());
            EXPECT_EQ(log.Get(1), u"a.txt");
            EXPECT_EQ(test::ReadFile(folder.Path(log.Get(2))), "a");
        } else {
            EXPECT_EQ(messages.texts, Lines{folder.Path(u"a.txt") + std::u16string(text::kCannotRename)});
            EXPECT_EQ(list.Count(), 1u);
            EXPECT_EQ(log.Count(), 0);
            EXPECT_EQ(test::ReadFile(folder.Path(u"a.txt")), "a");
        }
        test::WriteFile(dir.Path(kRenameLogFileName), "");
        files.durable.clear();
    }
}

TEST_F(CheckedRenameTest, TheRestorePassRemovesAnEntryOnlyWhenTheDiskShowsTheOldName) {
    files.renamesNeedEntries = false;
    for (const Lie& c : kLies) {
        SCOPED_TRACE(c.what);
        test::TempDir folder;
        test::WriteFile(folder.Path(newName), "a");
        WriteLogFile({folder.folder(), u"a.txt", newName});
        list.rows.clear();
        list.Add(folder.folder(), newName);
        messages.texts.clear();
        checked.LoadAtStart();
        files.shell = c.shell;

        RunRestorePass(list, checked, messages);
        EXPECT_EQ(LinesOnDisk(), log.Lines());
        EXPECT_EQ(list.Count(), 0u);
        if (c.happened) {
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_EQ(log.Count(), 0);
            EXPECT_EQ(test::ReadFile(folder.Path(u"a.txt")), "a");
        } else {
            EXPECT_EQ(messages.texts, Lines{folder.Path(newName) + std::u16string(text::kCannotRename)});
            EXPECT_EQ(log.Lines(), (Lines{folder.folder(), u"a.txt", newName}));
            EXPECT_EQ(test::ReadFile(folder.Path(newName)), "a");
        }
    }
}

}  // namespace
}  // namespace dtm
