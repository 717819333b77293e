// Each entry is on the disk before its file is renamed: what a power cut at
// any moment leaves of the log file still leads every renamed file back.
#include <gtest/gtest.h>

#include "core/rename_pass.h"
#include "fileops/decimal_text.h"
#include "support/pass_fixture.h"
#include "support/recording_files.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;

class WriteAheadTest : public test::PassFixture {
protected:
    test::RecordingFiles files;
    RenameLogFile recorded{dir.Path(kRenameLogFileName), notices, files};
    // This log's lines, in place of the fixture's.
    const TRenameLog& log = recorded.InMemory();

    void Drop(int count) {
        for (int i = 0; i < count; ++i) {
            const std::u16string name = u"写真" + DecimalText(i) + u".jpg";
            test::WriteFile(dir.Path(name), "data");
            list.Add(dir.folder(), name);
        }
    }
    void Run() {
        RunRenamePass(list, recorded, stamps, messages);
        EXPECT_TRUE(files.renamedWithoutEntry.empty())
            << files.renamedWithoutEntry.size() << " renames came before the flush of their entry";
        EXPECT_EQ(DecodeLog(files.durable), LinesOf(log));
    }
};

TEST_F(WriteAheadTest, EveryRenameComesAfterTheFlushOfItsEntry) {
    Drop(40);
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(files.Count("rename"), 40);
    EXPECT_EQ(log.Count(), 120);
    // Entries go to the disk in groups, not one flush a file.
    EXPECT_LT(files.Count("flush"), 40 / 4);
}

TEST_F(WriteAheadTest, AnExistingLogStaysOnTheDiskAndTheNewEntriesFollowIt) {
    const Lines earlier = {u"C:\\", u"old.txt", u"dovetailmoss20200101-000000-00000001.txt"};
    WriteLogFile(earlier);
    files.durable = test::ReadFile(dir.Path(kRenameLogFileName));
    recorded.LoadAtStart();
    Drop(5);
    Run();
    const Lines lines = LinesOf(log);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3), earlier);
}

// A rename that fails in the middle of a group: the entries of the files
// after it, already on the disk, are taken back when the pass ends.
TEST_F(WriteAheadTest, EntriesOfFilesNotRenamedAreTakenBack) {
    Drop(12);
    // The ninth file cannot be renamed; groups of 1, 2 and 4 files come
    // before it, so it is the second of the fourth group.
    files.refusedSource = dir.Path(u"写真8.jpg");
    Run();
    EXPECT_EQ(messages.texts, Lines{dir.Path(u"写真8.jpg") + std::u16string(text::kCannotRename)});
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(list.rows.front().name, u"写真8.jpg");
    ASSERT_EQ(log.Count(), 8 * 3);
    EXPECT_EQ(log.Get(log.Count() - 2), u"写真7.jpg");
    EXPECT_EQ(LinesOnDisk(), LinesOf(log));
    for (int i = 8; i < 12; ++i) EXPECT_EQ(test::ReadFile(dir.Path(u"写真" + DecimalText(i) + u".jpg")), "data");
}

}  // namespace
}  // namespace dtm
