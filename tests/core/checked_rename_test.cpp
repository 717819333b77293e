// The shell's answer is checked against the disk: a shell that reports a
// rename it did not do, or a failure after doing it, changes nothing about
// what the log keeps. Wine's shell never lies, so a stand-in does.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/checked_rename.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "support/pass_fixture.h"
#include "support/recording_files.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;
using Shell = test::RecordingFiles::Shell;

// The shell's answer is not what happened.
const struct Lie {
    const char* what;
    Shell shell;
    RenameOutcome happened;
} kLies[] = {
    {"a failure reported after the rename happened", Shell::kSaysFailedAfterRenaming, RenameOutcome::kRenamed},
    {"success reported for a rename that did not happen", Shell::kSaysDoneWithoutRenaming, RenameOutcome::kNotRenamed},
    {"success reported for a file that went elsewhere", Shell::kSaysDoneAndLosesTheFile, RenameOutcome::kUnclear},
    {"success reported with another program's file under the target", Shell::kSaysDoneOverAnotherFile,
     RenameOutcome::kNotRenamed},
};

class CheckedRenameTest : public test::PassFixture {
protected:
    test::RecordingFiles files;
    RenameLogFile checked{dir.Path(kRenameLogFileName), notices, files};
    // This log's lines, in place of the fixture's.
    const TRenameLog& log = checked.InMemory();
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
        EXPECT_EQ(LinesOnDisk(), LinesOf(log));
        const bool renamed = c.happened == RenameOutcome::kRenamed;
        const Lines failure = {folder.Path(u"a.txt") + std::u16string(text::kCannotRename)};
        EXPECT_EQ(messages.texts, renamed ? Lines{} : failure);
        EXPECT_EQ(list.Count(), renamed ? 0u : 1u);
        // Only a file still under its old name loses its entry.
        ASSERT_EQ(log.Count(), c.happened == RenameOutcome::kNotRenamed ? 0 : 3);
        if (log.Count() > 0) {
            EXPECT_EQ(log.Get(0), folder.folder());
            EXPECT_EQ(log.Get(1), u"a.txt");
        }
        if (renamed) {
            EXPECT_EQ(test::ReadFile(folder.Path(log.Get(2))), "a");
        } else if (c.happened == RenameOutcome::kNotRenamed) {
            EXPECT_EQ(test::ReadFile(folder.Path(u"a.txt")), "a");
        }
        // Another program's files under new names stay as they are.
        if (c.shell == Shell::kSaysDoneOverAnotherFile) {
            int others = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder.root())) {
                if (entry.path().filename() == "a.txt") continue;
                EXPECT_EQ(test::ReadFile(entry.path().u16string()), "another program's");
                ++others;
            }
            EXPECT_GE(others, 1);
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
        EXPECT_EQ(LinesOnDisk(), LinesOf(log));
        EXPECT_EQ(list.Count(), 0u);
        const bool restored = c.happened == RenameOutcome::kRenamed;
        const Lines failure = {folder.Path(newName) + std::u16string(text::kCannotRename)};
        EXPECT_EQ(messages.texts, restored ? Lines{} : failure);
        // The entry goes only with the file back under its old name.
        const Lines entry = {folder.folder(), u"a.txt", newName};
        EXPECT_EQ(LinesOf(log), restored ? Lines{} : entry);
        if (restored) {
            EXPECT_EQ(test::ReadFile(folder.Path(u"a.txt")), "a");
        } else if (c.happened == RenameOutcome::kNotRenamed) {
            EXPECT_EQ(test::ReadFile(folder.Path(newName)), "a");
        }
    }
}

// A shell that puts the file in the place of another one under its target
// (the Windows shell, told to confirm nothing, may) never gets to: a
// restore whose old name another file has taken since leaves both files as
// they are and keeps its entry, and a rename never gives a taken name.
TEST_F(CheckedRenameTest, NoRenameEverPutsAFileInThePlaceOfAnother) {
    files.shell = Shell::kReplacesATakenName;
    {
        SCOPED_TRACE("restore");
        files.renamesNeedEntries = false;
        test::TempDir folder;
        test::WriteFile(folder.Path(newName), "a");
        test::WriteFile(folder.Path(u"a.txt"), "newcomer");
        WriteLogFile({folder.folder(), u"a.txt", newName});
        list.Add(folder.folder(), newName);
        checked.LoadAtStart();
        RunRestorePass(list, checked, messages);
        EXPECT_EQ(test::ReadFile(folder.Path(u"a.txt")), "newcomer");
        EXPECT_TRUE(test::Exists(folder.Path(newName)) && test::ReadFile(folder.Path(newName)) == "a");
        EXPECT_EQ(LinesOf(log), (Lines{folder.folder(), u"a.txt", newName}));
        EXPECT_EQ(messages.texts, (Lines{folder.Path(newName) + std::u16string(text::kCannotRename)}));
    }
    {
        SCOPED_TRACE("rename");
        files.renamesNeedEntries = true;
        test::TempDir folder;
        test::WriteFile(folder.Path(u"b.txt"), "b");
        // The stamp the pass gives first, and those after it, taken.
        StampMaker probe(clock);
        for (int i = 0; i < 4; ++i) {
            std::u16string taken(kNewNamePrefix);
            probe.AppendNext(taken);
            test::WriteFile(folder.Path(taken + u".txt"), "another program's");
        }
        list.rows.clear();
        messages.texts.clear();
        list.Add(folder.folder(), u"b.txt");
        test::WriteFile(dir.Path(kRenameLogFileName), "");
        checked.LoadAtStart();
        RunRenamePass(list, checked, stamps, messages);
        EXPECT_EQ(messages.texts, Lines{});
        ASSERT_EQ(log.Count(), 3);
        EXPECT_EQ(test::ReadFile(folder.Path(log.Get(2))), "b");
        int others = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root())) {
            if (entry.path().filename().u16string() == log.Get(2)) continue;
            EXPECT_EQ(test::ReadFile(entry.path().u16string()), "another program's");
            ++others;
        }
        EXPECT_EQ(others, 4);
    }
}

// An atomic rename that says done is done: a file another program moves on
// at once was still renamed, keeps its entry, and stops nothing.
TEST_F(CheckedRenameTest, AnAtomicRenameIsTakenAtItsWord) {
    files.shell = Shell::kMovedAwayAtOnce;
    if (!files.ShellRenameIsAtomic()) GTEST_SKIP() << "this system's renames are not atomic";
    test::TempDir folder;
    test::WriteFile(folder.Path(u"a.txt"), "a");
    test::WriteFile(folder.Path(u"b.txt"), "b");
    list.Add(folder.folder(), u"a.txt");
    list.Add(folder.folder(), u"b.txt");
    checked.LoadAtStart();

    RunRenamePass(list, checked, stamps, messages);
    EXPECT_EQ(messages.texts, Lines{});
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(log.Count(), 6);
    EXPECT_EQ(test::ReadFile(folder.Path(std::u16string(log.Get(2)) + u".moved")), "a");
    EXPECT_EQ(test::ReadFile(folder.Path(std::u16string(log.Get(5)) + u".moved")), "b");
}

}  // namespace
}  // namespace dtm
