#include <gtest/gtest.h>

#include "core/rename_pass.h"
#include "fileops/decimal_text.h"
#include "support/bytes.h"
#include "support/pass_fixture.h"
#include "support/recording_files.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;

class RenamePassTest : public test::PassFixture {
protected:
    void Drop(std::u16string_view name, std::string_view content = "data") {
        test::WriteFile(dir.Path(name), content);
        list.Add(dir.folder(), std::u16string(name));
    }
    void Run() {
        RunRenamePass(list, logFile, stamps, messages);
        // Whatever the pass did, the file holds the same entries as the log.
        EXPECT_EQ(LinesOnDisk(), LinesOf(log));
    }
};

TEST_F(RenamePassTest, RenamesEveryRowToAStampedNameKeepingTheExtension) {
    const struct {
        std::u16string oldName, newName;
    } cases[] = {
        {u"report.final.pdf", u"dovetailmoss20261215-093000-00001000.pdf"},
        {u"README", u"dovetailmoss20261215-093000-00001001"},
        {u".config", u"dovetailmoss20261215-093000-00001002.config"},
        {u"会議メモ.ＴＸＴ", u"dovetailmoss20261215-093000-00001003.ＴＸＴ"},
        // A name the pass gave before is renamed again, with an entry of its own.
        {u"dovetailmoss20200101-000000-00000001.Jpg", u"dovetailmoss20261215-093000-00001004.Jpg"},
    };
    Lines expectedLog;
    for (const auto& c : cases) {
        Drop(c.oldName, test::Utf16Le(c.oldName));
        expectedLog.insert(expectedLog.end(), {dir.folder(), c.oldName, c.newName});
    }
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(LinesOf(log), expectedLog);
    for (const auto& c : cases) {
        EXPECT_FALSE(test::Exists(dir.Path(c.oldName)));
        EXPECT_EQ(test::ReadFile(dir.Path(c.newName)), test::Utf16Le(c.oldName));
    }
}

// The probe's answer for one file, whatever the platform's probe would say
// (on POSIX it opens nothing; Windows' own is tried by the file tests).
class OneLockedFile final : public FileOperations {
public:
    std::u16string locked;
    FileAnswer IsLocked(std::u16string_view path, std::optional<unsigned long long>* index) override {
        if (path != locked) return FileOperations::IsLocked(path, index);
        if (index) index->reset();
        return FileAnswer{1, {}};
    }
};

TEST_F(RenamePassTest, StopsAtALockedFileKeepingItAndTheRowsAfterIt) {
    Drop(u"1.txt");
    Drop(u"2.txt");
    Drop(u"3.txt");
    OneLockedFile files;
    RenameLogFile probed{dir.Path(kRenameLogFileName), notices, files};
    files.locked = dir.Path(u"2.txt");
    RunRenamePass(list, probed, stamps, messages);
    const TRenameLog& log = probed.InMemory();
    EXPECT_EQ(LinesOnDisk(), LinesOf(log));
    EXPECT_EQ(messages.texts, Lines{std::u16string(text::kFileLocked)});
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.rows[0].name, u"2.txt");
    EXPECT_EQ(list.rows[1].name, u"3.txt");
    EXPECT_EQ(LinesOf(log), (Lines{dir.folder(), u"1.txt", u"dovetailmoss20261215-093000-00001000.txt"}));
    EXPECT_TRUE(test::Exists(dir.Path(u"2.txt")));
    EXPECT_TRUE(test::Exists(dir.Path(u"3.txt")));

    // The rows left over are handled by running the pass again.
    files.locked.clear();
    RunRenamePass(list, probed, stamps, messages);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(log.Count(), 9);
}

TEST_F(RenamePassTest, FiftyFilesWithinOneTickAllGetNamesOfTheirOwn) {
    for (int i = 0; i < 50; ++i) Drop(u"写真" + DecimalText(i) + u".jpg");
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(log.Count(), 150);
    for (int i = 0; i < 50; ++i) {
        const std::u16string newName(log.Get(3 * i + 2));
        EXPECT_EQ(log.Get(3 * i + 1), u"写真" + DecimalText(i) + u".jpg");
        EXPECT_EQ(test::ReadFile(dir.Path(newName)), "data");
    }
}

TEST_F(RenamePassTest, ANewNameTakenOnTheDiskIsNeverGiven) {
    // Whether a file was renamed is read from its new name: a name someone
    // else's file is under would say yes for a rename that failed.
    Drop(u"mine.txt", "mine");
    test::WriteFile(dir.Path(u"dovetailmoss20261215-093000-00001000.txt"), "theirs");
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(LinesOf(log), (Lines{dir.folder(), u"mine.txt", u"dovetailmoss20261215-093000-00001001.txt"}));
    EXPECT_EQ(test::ReadFile(dir.Path(u"dovetailmoss20261215-093000-00001000.txt")), "theirs");
    EXPECT_EQ(test::ReadFile(dir.Path(u"dovetailmoss20261215-093000-00001001.txt")), "mine");
}

TEST_F(RenamePassTest, NamesTakenOnTheDiskWithinAGroupAreNeverGiven) {
    // The first file is a group of its own, the next two a group of two
    // whose first stamp is taken, and so is a stamp after it.
    const std::u16string taken[] = {u"dovetailmoss20261215-093000-00001001.txt",
                                    u"dovetailmoss20261215-093000-00001003.txt"};
    for (const auto& name : taken) test::WriteFile(dir.Path(name), "theirs");
    const Lines dropped = {u"a.txt", u"b.txt", u"c.txt"};
    for (const auto& name : dropped) Drop(name, test::Utf16Le(name));
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(log.Count(), 9);
    for (int i = 0; i < 3; ++i) {
        const std::u16string newName(log.Get(3 * i + 2));
        EXPECT_EQ(log.Get(3 * i + 1), dropped[i]);
        EXPECT_NE(newName, taken[0]);
        EXPECT_NE(newName, taken[1]);
        EXPECT_EQ(test::ReadFile(dir.Path(newName)), test::Utf16Le(dropped[i]));
        EXPECT_FALSE(test::Exists(dir.Path(dropped[i])));
    }
    for (const auto& name : taken) EXPECT_EQ(test::ReadFile(dir.Path(name)), "theirs");
}

// A group of 32 files or more looks for its new names in one listing of
// their folder, once 16 have been looked for one by one: the names taken
// there are never given either, whichever look found them.
TEST_F(RenamePassTest, NamesTakenInAFolderOfManyAreNeverGiven) {
    const int files = 100;
    // The first file's stamp; and in the group of 32 (files 31 to 62) two
    // stamps after its first 16 files, and one of the last group's.
    const Lines taken = {u"dovetailmoss20261215-093000-00001000.txt", u"dovetailmoss20261215-093000-00001050.txt",
                         u"dovetailmoss20261215-093000-00001051.txt", u"dovetailmoss20261215-093000-00001090.txt"};
    for (const auto& name : taken) test::WriteFile(dir.Path(name), "theirs");
    for (int i = 0; i < files; ++i) Drop(u"f" + DecimalText(i) + u".txt", "mine");
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(log.Count(), 3 * files);
    for (int i = 0; i < files; ++i) {
        const std::u16string newName(log.Get(3 * i + 2));
        for (const auto& name : taken) EXPECT_NE(newName, name) << i;
        EXPECT_EQ(test::ReadFile(dir.Path(newName)), "mine") << i;
    }
    for (const auto& name : taken) EXPECT_EQ(test::ReadFile(dir.Path(name)), "theirs");
}

// Another program's file put under a new name after that name's entry was
// made, before its rename: the log on the disk holds entries number of
// entries when it does.
class NameTakenAfterItsEntry final : public FileOperations {
public:
    std::u16string logPath;
    std::size_t entries = 0;
    std::u16string taken;  // the path it was put under, once it was
    FileError Flush(AppendingFile& file) override {
        FileError result = FileOperations::Flush(file);
        const Lines lines = DecodeLog(test::ReadFile(logPath));
        if (taken.empty() && lines.size() == 3 * entries) {
            taken = lines[lines.size() - 3] + lines.back();
            test::WriteFile(taken, "theirs");
        }
        return result;
    }
};

// Each new name is looked for again just before its rename: a name taken
// meanwhile is not given, and the file gets another one. The first file is
// a group of its own, looked for one by one; the 63rd the last of a group
// of 32, looked for in a listing of the folder.
TEST_F(RenamePassTest, ANewNameTakenAfterItsEntryIsMadeIsNeverGiven) {
    for (const std::size_t entries : {std::size_t{1}, std::size_t{63}}) {
        SCOPED_TRACE(entries);
        test::TempDir folder;
        NameTakenAfterItsEntry files;
        files.logPath = folder.Path(kRenameLogFileName);
        files.entries = entries;
        test::RecordingSink told;
        RenameLogFile taking{files.logPath, told, files};
        test::VectorList rows;
        for (std::size_t i = 0; i < entries + 1; ++i) {
            const std::u16string name = u"f" + DecimalText(static_cast<int>(i)) + u".txt";
            test::WriteFile(folder.Path(name), "mine");
            rows.Add(folder.folder(), name);
        }
        RunRenamePass(rows, taking, stamps, messages);
        EXPECT_EQ(messages.texts, Lines{});
        EXPECT_EQ(rows.Count(), 0u);
        ASSERT_FALSE(files.taken.empty());
        EXPECT_EQ(test::ReadFile(files.taken), "theirs");
        const TRenameLog& log = taking.InMemory();
        EXPECT_EQ(DecodeLog(test::ReadFile(files.logPath)), LinesOf(log));
        ASSERT_EQ(log.Count(), static_cast<int>(3 * (entries + 1)));
        for (std::size_t i = 0; i < entries + 1; ++i) {
            const std::u16string newPath = folder.folder() + std::u16string(log.Get(static_cast<int>(3 * i + 2)));
            EXPECT_NE(newPath, files.taken) << i;
            EXPECT_EQ(test::ReadFile(newPath), "mine") << i;
        }
    }
}

TEST_F(RenamePassTest, ARefusedRenameOntoATakenNameStopsThePassOnce) {
    test::RecordingFiles files;
    files.shell = test::RecordingFiles::Shell::kRefuses;
    RenameLogFile refusing{dir.Path(kRenameLogFileName), notices, files};
    test::WriteFile(dir.Path(u"dovetailmoss20261215-093000-00001000.txt"), "theirs");
    Drop(u"blocked.txt", "mine");
    RunRenamePass(list, refusing, stamps, messages);
    EXPECT_EQ(messages.texts, Lines{dir.Path(u"blocked.txt") + u"をリネームできません"});
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(refusing.InMemory().Count(), 0);
    EXPECT_EQ(test::ReadFile(dir.Path(u"blocked.txt")), "mine");
    EXPECT_EQ(test::ReadFile(dir.Path(u"dovetailmoss20261215-093000-00001000.txt")), "theirs");
}

TEST_F(RenamePassTest, AFailedRenameIsReportedAndLeavesNoEntry) {
    // A folder that refuses renames (read-only, say) may refuse new files
    // too: the entries go without a rewrite of the log.
    test::RecordingFiles files;
    files.shell = test::RecordingFiles::Shell::kRefuses;
    RenameLogFile refusing{dir.Path(kRenameLogFileName), notices, files};
    WriteLogFile({u"/x/", u"earlier.txt", u"dovetailmoss20200101-000000-00000001.txt"});
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    Drop(u"blocked.txt", "mine");
    Drop(u"after.txt");
    RunRenamePass(list, refusing, stamps, messages);
    EXPECT_EQ(messages.texts, Lines{dir.Path(u"blocked.txt") + u"をリネームできません"});
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.rows.front().name, u"blocked.txt");
    EXPECT_EQ(files.Count("replace"), 0);
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);
    EXPECT_EQ(refusing.InMemory().Count(), 3);
    EXPECT_EQ(test::ReadFile(dir.Path(u"blocked.txt")), "mine");
}

// A stop asked for during a group (the window closed) ends the pass once
// that group is renamed: groups of 1, 2 and 4 files, asked for during the
// second. The files after it keep their names and rows, with no entry.
TEST_F(RenamePassTest, AStopEndsThePassAfterTheGroupUnderWay) {
    for (int i = 0; i < 10; ++i) Drop(u"f" + DecimalText(i) + u".txt");
    list.stopWhenLeft = 8;
    Run();
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_EQ(list.Count(), 7u);
    EXPECT_EQ(list.rows.front().name, u"f3.txt");
    EXPECT_EQ(log.Count(), 3 * 3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(test::Exists(dir.Path(u"f" + DecimalText(i) + u".txt")), i >= 3) << i;
}

TEST_F(RenamePassTest, AnEmptyListDoesNothing) {
    Run();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(log.Count(), 0);
}

// An entry whose rename never happened (the program was killed between the
// two) still holds its new name: no other file may be given it.
TEST_F(RenamePassTest, ANewNameAlreadyInTheLogIsNeverGivenAgain) {
    WriteLogFile({u"C:\\elsewhere\\", u"killed.txt", u"dovetailmoss20261215-093000-00001000.txt"});
    Drop(u"next.txt");
    Run();
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_EQ(log.Count(), 6);
    EXPECT_EQ(log.Get(5), u"dovetailmoss20261215-093000-00001001.txt");
    EXPECT_EQ(test::ReadFile(dir.Path(log.Get(5))), "data");
}

}  // namespace
}  // namespace dtm
