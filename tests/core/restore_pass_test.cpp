#include <gtest/gtest.h>

#include <filesystem>

#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/path_rules.h"
#include "support/bytes.h"
#include "support/pass_fixture.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;

class RestorePassTest : public test::PassFixture {
protected:
    // Renames the files with the rename pass and returns their new names.
    Lines RenameAll(std::initializer_list<std::u16string> names) {
        for (const auto& name : names) {
            test::WriteFile(dir.Path(name), test::Utf16Le(name));
            list.Add(dir.folder(), name);
        }
        const int before = log.Count();
        RunRenamePass(list, logFile, stamps, messages);
        EXPECT_TRUE(messages.texts.empty());
        Lines newNames;
        for (int k = before + 2; k < log.Count(); k += 3) newNames.emplace_back(log.Get(k));
        return newNames;
    }
    void Drop(const std::u16string& folder, const std::u16string& name) { list.Add(folder, name); }
    void Restore() {
        RunRestorePass(list, logFile, messages);
        EXPECT_EQ(LinesOnDisk(), LinesOf(log));
    }
    // Restores a file holding "kept" whose entry has oldName for its old
    // name; returns the file's name.
    std::u16string RestoreUnderLoggedName(const std::u16string& oldName) {
        messages.texts.clear();
        const std::u16string name = u"dovetailmoss20261215-093000-00009999.txt";
        test::WriteFile(dir.Path(name), "kept");
        WriteLogFile({dir.folder(), oldName, name});
        Drop(dir.folder(), name);
        Restore();
        return name;
    }
    static std::u16string Failed(const std::u16string& source) {
        return source + std::u16string(text::kCannotRename);
    }
};

TEST_F(RestorePassTest, RoundTripGivesBackEveryOldNameAndEmptiesTheLog) {
    const Lines newNames = RenameAll({u"見積書.xlsx", u"議事録 第3回.docx"});
    ASSERT_EQ(newNames.size(), 2u);
    for (const auto& n : newNames) Drop(dir.folder(), n);
    Restore();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(test::ReadFile(dir.Path(u"見積書.xlsx")), test::Utf16Le(u"見積書.xlsx"));
    EXPECT_EQ(test::ReadFile(dir.Path(u"議事録 第3回.docx")), test::Utf16Le(u"議事録 第3回.docx"));
    EXPECT_FALSE(test::Exists(dir.Path(newNames[0])));
}

// The restore pass looks for a stop before each file: the files after it
// keep their new names and their entries.
TEST_F(RestorePassTest, AStopEndsThePassBeforeTheNextFile) {
    const Lines newNames = RenameAll({u"a.txt", u"b.txt", u"c.txt", u"d.txt", u"e.txt"});
    ASSERT_EQ(newNames.size(), 5u);
    for (const auto& n : newNames) Drop(dir.folder(), n);
    list.stopWhenLeft = 3;
    Restore();
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(log.Count(), 3 * 3);
    EXPECT_TRUE(test::Exists(dir.Path(u"a.txt")));
    EXPECT_TRUE(test::Exists(dir.Path(u"b.txt")));
    for (std::size_t i = 2; i < newNames.size(); ++i) EXPECT_TRUE(test::Exists(dir.Path(newNames[i]))) << i;
}

TEST_F(RestorePassTest, ANameNotInTheLogStopsThePassAndChangesNothing) {
    const Lines newNames = RenameAll({u"a.txt"});
    test::WriteFile(dir.Path(u"never.txt"), "n");
    Drop(dir.folder(), u"never.txt");
    Drop(dir.folder(), newNames[0]);
    const Lines before = LinesOf(log);
    Restore();
    EXPECT_EQ(messages.texts, Lines{u"メモリー上に保存されていません。中断します"});
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(LinesOf(log), before);
    EXPECT_TRUE(test::Exists(dir.Path(u"never.txt")));
    EXPECT_TRUE(test::Exists(dir.Path(newNames[0])));
}

TEST_F(RestorePassTest, AnOldNameTakenAgainIsReportedSkippedAndKeptInTheLog) {
    const Lines newNames = RenameAll({u"first.txt", u"second.txt"});
    test::WriteFile(dir.Path(u"first.txt"), "newcomer");
    Drop(dir.folder(), newNames[0]);
    Drop(dir.folder(), newNames[1]);
    Restore();
    EXPECT_EQ(messages.texts, Lines{Failed(dir.Path(newNames[0]))});
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(LinesOf(log), (Lines{dir.folder(), u"first.txt", newNames[0]}));
    EXPECT_EQ(test::ReadFile(dir.Path(u"first.txt")), "newcomer");
    EXPECT_TRUE(test::Exists(dir.Path(newNames[0])));
    EXPECT_TRUE(test::Exists(dir.Path(u"second.txt")));
}

// The log and its lock, under a new name a log holds (an edited one), are
// the log's own files however the path leads to them: refused, left as
// they are, their entries kept.
TEST_F(RestorePassTest, TheLogsOwnFilesAreNeverRestored) {
    const std::u16string lockName = path::Name(logFile.LockPath());
    WriteLogFile({dir.folder(), u"a.txt", std::u16string(kRenameLogFileName), dir.folder(), u"b.txt", lockName});
    logFile.LoadAtStart();
    // Another way to the log's folder: into a folder and back out of it.
    std::filesystem::create_directory(test::FsPath(dir.Path(u"sub")));
    const char16_t separator = dir.folder().back();
    const std::u16string alias = dir.Path(u"sub") + separator + u".." + separator;
    Drop(alias, std::u16string(kRenameLogFileName));
    Drop(dir.folder(), lockName);
    const Lines entries = LinesOf(log);
    const std::string logBytes = test::ReadFile(dir.Path(kRenameLogFileName));
    Restore();
    EXPECT_EQ(messages.texts, (Lines{FormatText(text::kOwnFile, {alias + std::u16string(kRenameLogFileName)}),
                                     FormatText(text::kOwnFile, {logFile.LockPath()})}));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(LinesOf(log), entries);
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), logBytes);
    EXPECT_TRUE(test::Exists(logFile.LockPath()));
    EXPECT_FALSE(test::Exists(dir.Path(u"a.txt")));
    EXPECT_FALSE(test::Exists(dir.Path(u"b.txt")));
}

// The rename back stays inside the folder the file is in: a file dropped from
// another folder than the logged one is refused, and its entry is kept so it
// can be restored once it is back.
TEST_F(RestorePassTest, AFileMovedToAnotherFolderIsRefusedAndCanBeRestoredLater) {
    const Lines newNames = RenameAll({u"旅行.png"});
    test::TempDir elsewhere;
    std::filesystem::rename(test::FsPath(dir.Path(newNames[0])), test::FsPath(elsewhere.Path(newNames[0])));
    Drop(elsewhere.folder(), newNames[0]);
    Restore();
    EXPECT_EQ(messages.texts, Lines{Failed(elsewhere.Path(newNames[0]))});
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(log.Count(), 3);
    EXPECT_TRUE(test::Exists(elsewhere.Path(newNames[0])));
    EXPECT_FALSE(test::Exists(dir.Path(u"旅行.png")));

    std::filesystem::rename(test::FsPath(elsewhere.Path(newNames[0])), test::FsPath(dir.Path(newNames[0])));
    Drop(dir.folder(), newNames[0]);
    Restore();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(test::Exists(dir.Path(u"旅行.png")));
}

TEST_F(RestorePassTest, OnlyNewNameLinesMatch) {
    // A new file made under a name that was renamed away earlier matches an
    // old-name line, which is not what it is looked up by.
    const Lines newNames = RenameAll({u"one.txt", u"two.txt"});
    test::WriteFile(dir.Path(u"two.txt"), "made later");
    test::WriteFile(dir.Path(u"one.txt"), "made later");
    const Lines before = LinesOf(log);
    for (const auto* name : {u"two.txt", u"one.txt"}) {
        messages.texts.clear();
        list.rows.clear();
        Drop(dir.folder(), name);
        Restore();
        EXPECT_EQ(messages.texts, Lines{std::u16string(text::kNotInLog)});
        EXPECT_EQ(LinesOf(log), before);
        EXPECT_EQ(test::ReadFile(dir.Path(name)), "made later");
    }
}

TEST_F(RestorePassTest, AnOldNameThatIsNoPlainFileNameIsNeverATarget) {
    Lines unsafe = {u"", u".", u"..", path::Join(u"..", u"escaped.txt"), u"sub/x.txt"};
    // Only where they separate: on POSIX they are ordinary characters.
    if (path::Separator() == u'\\') unsafe.insert(unsafe.end(), {u"C:x.txt", u"sub\\x.txt"});
    for (const auto& oldName : unsafe) {
        SCOPED_TRACE(test::Utf16Le(oldName));
        const std::u16string name = RestoreUnderLoggedName(oldName);
        EXPECT_EQ(messages.texts, Lines{Failed(dir.Path(name))});
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_EQ(log.Count(), 3);
        EXPECT_EQ(test::ReadFile(dir.Path(name)), "kept");
    }
}

// Windows would send the file to the device; the entry stays and the user
// is told which name it was. On POSIX these are names like any other.
TEST_F(RestorePassTest, AnOldNameThatIsADevicesIsNeverATargetOnWindows) {
    const bool windows = path::Separator() == u'\\';
    for (const std::u16string oldName : {u"CON.txt", u"nul", u"COM1.log", u"AUX"}) {
        SCOPED_TRACE(test::Utf16Le(oldName));
        const std::u16string name = RestoreUnderLoggedName(oldName);
        EXPECT_EQ(list.Count(), 0u);
        if (windows) {
            EXPECT_EQ(messages.texts, Lines{FormatText(text::kOldNameIsDevice, {dir.Path(name), oldName})});
            EXPECT_EQ(log.Count(), 3);
            EXPECT_EQ(test::ReadFile(dir.Path(name)), "kept");
        } else {
            EXPECT_TRUE(messages.texts.empty());
            EXPECT_EQ(log.Count(), 0);
            EXPECT_EQ(test::ReadFile(dir.Path(oldName)), "kept");
            std::filesystem::remove(test::FsPath(dir.Path(oldName)));
        }
    }
}

TEST_F(RestorePassTest, AnIncompleteTailIsNeverMatchedNorRemoved) {
    const Lines newNames = RenameAll({u"a.txt"});
    // An edited log: two stray lines after the last entry.
    Lines edited = LinesOnDisk();
    edited.insert(edited.end(), {dir.folder(), u"stray.txt"});
    WriteLogFile(edited);
    test::WriteFile(dir.Path(u"stray.txt"), "s");
    Drop(dir.folder(), u"stray.txt");
    Restore();
    EXPECT_EQ(messages.texts, Lines{std::u16string(text::kNotInLog)});

    list.rows.clear();
    Drop(dir.folder(), newNames[0]);
    Restore();
    EXPECT_TRUE(test::Exists(dir.Path(u"a.txt")));
    // The stray lines stay, made up to a whole entry that matches no name.
    EXPECT_EQ(LinesOf(log), (Lines{dir.folder(), u"stray.txt", u""}));
}

}  // namespace
}  // namespace dtm
