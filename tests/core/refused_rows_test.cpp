// Files the rename pass must not take, and renames whose outcome someone
// else muddles: nothing is renamed that the log could not give back, and no
// entry is kept or lost against what the disk shows.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app_error.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/absolute_path.h"
#include "support/bytes.h"
#include "support/pass_fixture.h"
#include "support/recording_files.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;

class RefusedRowsTest : public test::PassFixture {
protected:
    void Drop(std::u16string_view name) {
        test::WriteFile(dir.Path(name), "data");
        list.Add(dir.folder(), std::u16string(name));
    }
};

TEST_F(RefusedRowsTest, ALineBreakInANameOrAFolderStopsThePassBeforeTheFile) {
    // The rows need no file: they are refused before the disk is asked.
    const struct {
        const char* what;
        std::u16string folder, name;
    } cases[] = {
        {"LF in the name", dir.folder(), u"a\nb.txt"},
        {"CR in the name", dir.folder(), u"a\rb.txt"},
        {"U+0000 in the name", dir.folder(), std::u16string(u"a\0b.txt", 7)},
        {"CR LF in the folder", dir.folder() + u"x\r\ny" + std::u16string(1, dir.folder().back()), u"f.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.rows.clear();
        messages.texts.clear();
        Drop(u"before.txt");
        list.Add(c.folder, c.name);
        Drop(u"after.txt");
        const int entries = log.Count();
        RunRenamePass(list, logFile, stamps, messages);
        EXPECT_EQ(messages.texts, Lines{FormatText(text::kNameNotLoggable, {c.folder + c.name})});
        EXPECT_EQ(list.Count(), 2u);
        EXPECT_EQ(log.Count(), entries + 3);  // before.txt's
        EXPECT_TRUE(test::Exists(dir.Path(u"after.txt")));
        EXPECT_EQ(LinesOnDisk(), LinesOf(log));
    }
}

TEST_F(RefusedRowsTest, TheLogsOwnFilesAreNeverRenamed) {
    Drop(u"first.txt");
    RunRenamePass(list, logFile, stamps, messages);
    ASSERT_TRUE(messages.texts.empty());
    test::WriteFile(dir.Path(u"dovetailmoss_rename.damaged-20261215-093000-00001000.txt"), "kept bytes");
    const std::u16string cases[] = {dir.Path(kRenameLogFileName), logFile.LockPath(), dir.Path(u"dovetailmoss_rename.damaged-20261215-093000-00001000.txt")};
    for (const auto& own : cases) {
        SCOPED_TRACE(test::Utf16Le(own));
        list.rows.clear();
        messages.texts.clear();
        const std::string before = test::ReadFile(own);
        list.Add(dir.folder(), own.substr(dir.folder().size()));
        RunRenamePass(list, logFile, stamps, messages);
        ASSERT_EQ(messages.texts.size(), 1u);
        // The lock is held open by the pass itself where the system lets
        // no one else open it: then it is refused as a locked file.
        EXPECT_TRUE(messages.texts[0] == FormatText(text::kOwnFile, {own}) ||
                    (own == logFile.LockPath() && messages.texts[0] == text::kFileLocked))
            << test::Utf16Le(messages.texts[0]);
        EXPECT_EQ(list.Count(), 1u);
        EXPECT_EQ(test::ReadFile(own), before);
        EXPECT_EQ(logFile.InMemory().Count(), 3);
    }
}

TEST_F(RefusedRowsTest, WhatTheIntakeSawStandsForTheFileOnlyWhileTheLogIsTheFileItWas) {
    Drop(u"first.txt");
    RunRenamePass(list, logFile, stamps, messages);
    ASSERT_TRUE(messages.texts.empty());
    const std::u16string logPath = dir.Path(kRenameLogFileName);
    // Another way to the log: through a folder and back out of it.
    std::filesystem::create_directory(test::FsPath(dir.Path(u"sub")));
    const char16_t separator = dir.folder().back();
    const std::u16string alias = dir.Path(u"sub") + separator + u".." + separator;
    test::WriteFile(dir.Path(u"plain.txt"), "plain");
    logFile.NoteOwnFilesBeforeIntake();
    const auto seen = [&](std::u16string_view name, const std::u16string& folder) {
        return PendingRow{std::u16string(name), folder, IdentityOf(folder + std::u16string(name))};
    };
    const PendingRow logAsSeen = seen(kRenameLogFileName, dir.folder());

    list.rows = {seen(kRenameLogFileName, alias)};
    RunRenamePass(list, logFile, stamps, messages);
    EXPECT_EQ(messages.texts, Lines{FormatText(text::kOwnFile, {alias + std::u16string(kRenameLogFileName)})});
    list.rows = {seen(u"plain.txt", dir.folder())};
    messages.texts.clear();
    RunRenamePass(list, logFile, stamps, messages);
    EXPECT_TRUE(messages.texts.empty());
    ASSERT_EQ(log.Count(), 6);

    // The restore rewrites the log: a new file is under its name.
    list.rows = {PendingRow{std::u16string(log.Get(5)), dir.folder()}};
    RunRestorePass(list, logFile, messages);
    ASSERT_TRUE(messages.texts.empty());
    ASSERT_NE(IdentityOf(logPath), logAsSeen.seen);
    const std::string before = test::ReadFile(logPath);
    list.rows = {logAsSeen};
    RunRenamePass(list, logFile, stamps, messages);
    EXPECT_EQ(messages.texts, Lines{FormatText(text::kOwnFile, {logPath})});
    EXPECT_EQ(test::ReadFile(logPath), before);
    EXPECT_EQ(LinesOnDisk(), LinesOf(log));
}

TEST_F(RefusedRowsTest, AFileWhoseOldNameIsTakenAgainAtOnceKeepsItsEntry) {
    // A program that writes its file again as soon as it is gone.
    test::RecordingFiles files;
    files.shell = test::RecordingFiles::Shell::kOldNameTakenAgain;
    RenameLogFile recreated{dir.Path(kRenameLogFileName), notices, files};
    Drop(u"app.log");
    RunRenamePass(list, recreated, stamps, messages);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(list.Count(), 0u);
    ASSERT_EQ(recreated.InMemory().Count(), 3);
    const std::u16string newName(recreated.InMemory().Get(2));
    EXPECT_EQ(test::ReadFile(dir.Path(newName)), "data");
    EXPECT_EQ(test::ReadFile(dir.Path(u"app.log")), "written again");
    EXPECT_EQ(LinesOnDisk(), LinesOf(recreated.InMemory()));
}

// Appends that fail part-way through a group: as on a full disk.
class FailingThirdAppend final : public FileOperations {
public:
    static constexpr unsigned long kDiskFull = 4242;  // a code of the stand-in's own
    int appends = 0;
    FileError Append(AppendingFile& file, std::string_view bytes) override {
        if (++appends == 3) return FileError(FileOperation::kAppend, file.path(), kDiskFull);
        return FileOperations::Append(file, bytes);
    }
};

TEST_F(RefusedRowsTest, AGroupThatCannotBeWrittenWholeTakesBackEveryEntry) {
    FailingThirdAppend full;
    RenameLogFile failing{dir.Path(kRenameLogFileName), notices, full};
    WriteLogFile({u"/x/", u"earlier.txt", u"dovetailmoss20200101-000000-00000001.txt"});
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    failing.LoadAtStart();
    // Groups of one and two files: the third append is the second file of the second group.
    for (const auto* name : {u"a.txt", u"b.txt", u"c.txt", u"d.txt"}) Drop(name);
    EXPECT_THROW(RunRenamePass(list, failing, stamps, messages), AppError);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.rows.front().name, u"b.txt");
    for (const auto* name : {u"b.txt", u"c.txt", u"d.txt"}) EXPECT_TRUE(test::Exists(dir.Path(name)));
    // The earlier entry and a.txt's; nothing of b.txt's group.
    const Lines lines = LinesOnDisk();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[4], u"a.txt");
    EXPECT_EQ(LinesOf(failing.InMemory()), lines);
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)).substr(0, before.size()), before);
}

}  // namespace
}  // namespace dtm
