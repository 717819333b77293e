/*
 * Runs the file operations on real files in a temporary folder and then looks at the disk again,
 * so that both the answer and its effect are checked. Renames and deletes take their paths packed
 * in a PathPair and answer 0 when done; a refused rename answers 1. The presence and lock probes
 * also answer with an int, 0 meaning present or not locked, whereas FileExists answers with a
 * bool. The handle test at the end needs no disk: two made-up traits types count their closes in
 * one shared counter.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "fileops/absolute_path.h"
#include "fileops/file_presence.h"
#include "fileops/folder_flush.h"
#include "fileops/path_rules.h"
#include "fileops/shell_operations.h"
#include "fileops/system_error_text.h"
#include "fileops/unique_handle.h"
#include "fileops/utf.h"
#include "support/temp_dir.h"
#include "texts/window_text.h"

namespace dtm {
namespace {

using test::Exists;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class FileOpsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so tests can reuse names such as a.txt
    // without meeting each other's files.
    TempDir dir;
};

TEST_F(FileOpsTest, ShellRenameMovesOneFileInsideItsFolder) {
    const auto from = dir.Path(u"報告書 (最終).txt");
    const auto to = dir.Path(u"dovetailmoss20261215-101010-00001234.txt");
    WriteFile(from, "content");
    ASSERT_EQ(ShellRename(PathPair(from, to)), 0);
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(ReadFile(to), "content");
}

TEST_F(FileOpsTest, ShellRenameNeverReplacesAnExistingFile) {
    const auto from = dir.Path(u"a.txt");
    const auto to = dir.Path(u"b.txt");
    WriteFile(from, "from");
    WriteFile(to, "to");
    EXPECT_EQ(ShellRename(PathPair(from, to)), 1);
    EXPECT_EQ(ReadFile(from), "from");
    EXPECT_EQ(ReadFile(to), "to");
}

TEST_F(FileOpsTest, ShellRenameFailsForMissingSourceOrOverlongPath) {
    EXPECT_EQ(ShellRename(PathPair(dir.Path(u"missing.txt"), dir.Path(u"x.txt"))), 1);
    EXPECT_FALSE(Exists(dir.Path(u"x.txt")));

    const auto from = dir.Path(u"a.txt");
    WriteFile(from, "a");
    // The name alone fills kMaxPathUnits, so with the folder in front the path is sure to be too
    // long. The source exists this time, which leaves the length as the reason for the refusal.
    const std::u16string overlong = dir.Path(std::u16string(PathPair::kMaxPathUnits, u'b'));
    EXPECT_EQ(ShellRename(PathPair(from, overlong)), 1);
    EXPECT_EQ(ReadFile(from), "a");
}

TEST_F(FileOpsTest, ShellDeleteRemovesTheFileOutright) {
    const auto file = dir.Path(u"dovetailmoss_rename.txt");
    WriteFile(file, "x");
    EXPECT_EQ(ShellDelete(PathPair(file)), 0);
    EXPECT_FALSE(Exists(file));
}

TEST_F(FileOpsTest, FlushFolderFlushesAFolderWithOrWithoutItsLastSeparatorAndReportsAMissingOne) {
    WriteFile(dir.Path(u"写真.jpg"), "x");
    // path::Folder keeps the separator at the end of what it returns, while dir.root() gives the
    // same folder as a filesystem path.
    for (const std::u16string& folder : {dir.folder(), path::Folder(dir.Path(u"写真.jpg")), dir.root().u16string()}) {
        const FileError error = FlushFolder(folder);
        EXPECT_FALSE(error) << ToUtf8(SystemErrorText(error.code()));
    }
    const FileError missing = FlushFolder(dir.Path(u"missing"));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(FailureText(missing).empty());
}

TEST_F(FileOpsTest, FileExistsOnlyForFiles) {
    const auto file = dir.Path(u"ファイル.bin");
    WriteFile(file, "");
    std::filesystem::create_directory(test::FsPath(dir.Path(u"フォルダ")));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(FileExists(dir.Path(u"フォルダ")));
    EXPECT_FALSE(FileExists(dir.Path(u"missing")));
    // Here the parent folder is missing as well, which Windows reports with another code than a
    // missing file; both have to read as absent.
    EXPECT_FALSE(FileExists(path::Join(dir.Path(u"missing"), u"x")));
}

TEST_F(FileOpsTest, FindNameResolvesRelativeNamesInTheWorkingFolder) {
    WriteFile(dir.Path(u"dovetailmoss_rename.txt"), "x");
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so the answers are only stored while it is
    // changed, and checked once it has been put back.
    std::filesystem::current_path(dir.root());
    const int present = FileIsPresent(u"dovetailmoss_rename.txt");
    const int absent = FileIsPresent(u"other.txt");
    const std::u16string full = FullPath(u"dovetailmoss_rename.txt");
    std::filesystem::current_path(previous);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(absent, 1);
    EXPECT_EQ(full, dir.Path(u"dovetailmoss_rename.txt"));
    EXPECT_EQ(FileIsPresent(dir.Path(u"dovetailmoss_rename.txt")), 0);
}

TEST_F(FileOpsTest, IsLockedPassesAnOrdinaryFileUnchanged) {
    const auto file = dir.Path(u"a.txt");
    WriteFile(file, "a");
    EXPECT_EQ(IsLocked(file), 0);
    EXPECT_EQ(ReadFile(file), "a");
}

TEST_F(FileOpsTest, ShellRenameNeverMovesAFileToAnotherFolder) {
    test::TempDir other;
    const auto from = dir.Path(u"a.txt");
    WriteFile(from, "a");
    // Nothing has the target's name in the other folder, so the refusal comes from the change of
    // folder and not from a taken name.
    EXPECT_EQ(ShellRename(PathPair(from, other.Path(u"a.txt"))), 1);
    EXPECT_EQ(ReadFile(from), "a");
    EXPECT_FALSE(Exists(other.Path(u"a.txt")));
    // The same folder written another way is still the same folder.
    const std::u16string sameFolder = path::Join(dir.Path(u"."), u"b.txt");
    // The target is spelt with a "." step before b.txt, so comparing the folders as plain text
    // would wrongly refuse this rename.
    EXPECT_EQ(ShellRename(PathPair(from, sameFolder)), 0);
    EXPECT_EQ(ReadFile(dir.Path(u"b.txt")), "a");
}

// A refused rename's answer carries the system's code with it: on the file
// it was asked to rename, in the system's words.
TEST_F(FileOpsTest, ShellRenameAnswersWithTheReasonForARefusal) {
    test::TempDir other;
    const auto from = dir.Path(u"a.txt");
    WriteFile(from, "a");
    WriteFile(dir.Path(u"taken.txt"), "taken");
    struct Case {
        const char* what;
        std::u16string to;
    } cases[] = {
        {"taken target", dir.Path(u"taken.txt")},
        {"another folder", other.Path(u"a.txt")},
        {"overlong name", dir.Path(std::u16string(PathPair::kMaxPathUnits, u'b'))},
    };
    // Each refusal must leave the source where it was, because the next case renames the same
    // file; the rename that succeeds therefore comes last.
    for (const Case& c : cases) {
        const FileAnswer refused = ShellRenameAnswer(PathPair(from, c.to));
        EXPECT_EQ(refused.answer, 1) << c.what;
        ASSERT_TRUE(refused.failure) << c.what;
        EXPECT_EQ(refused.failure.operation(), FileOperation::kRename) << c.what;
        // The failure names the source even where the target is what caused the refusal.
        EXPECT_EQ(refused.failure.path(), from) << c.what;
        EXPECT_NE(refused.failure.code(), 0u) << c.what;
        EXPECT_EQ(FailureText(refused.failure), SystemErrorText(refused.failure.code())) << c.what;
        EXPECT_EQ(ReadFile(from), "a") << c.what;
    }
    const FileAnswer done = ShellRenameAnswer(PathPair(from, dir.Path(u"b.txt")));
    EXPECT_EQ(done.answer, 0);
    EXPECT_FALSE(done.failure) << done.failure.code();
    EXPECT_EQ(done.failure.refusal(), OwnRefusal::kNone);
    EXPECT_EQ(ReadFile(dir.Path(u"b.txt")), "a");
}

// Handles whose close reports nothing (a search, a drop) and ones whose
// close says whether it went cleanly close alike.
int closedHandles = 0;
// Close returns void here, so there is no verdict to pass on and UniqueHandle must count the close
// as clean. The value -1 stands for no handle.
struct SilentCloseTraits {
    using Type = int;
    static int Invalid() noexcept { return -1; }
    static void Close(int) noexcept { ++closedHandles; }
};
struct ReportedCloseTraits {
    using Type = int;
    static int Invalid() noexcept { return -1; }
    // Odd handles fail to close.
    static bool Close(int handle) noexcept {
        // Counted before the verdict, so a close that fails still counts as one.
        ++closedHandles;
        return handle % 2 == 0;
    }
};

TEST(UniqueHandleTest, CloseSaysWhetherTheCloseWentCleanlyWhateverItsTraitsReturn) {
    // The counter is global and would carry over if the test were repeated in one process.
    closedHandles = 0;
    UniqueHandle<SilentCloseTraits> silent(3);
    EXPECT_TRUE(silent.Close());
    EXPECT_FALSE(silent);
    EXPECT_FALSE(silent.Close());  // nothing left to close
    // Still 1: the second Close found the handle empty and did not reach the traits.
    EXPECT_EQ(closedHandles, 1);
    UniqueHandle<ReportedCloseTraits> clean(2), failing(5);
    EXPECT_TRUE(clean.Close());
    EXPECT_FALSE(failing.Close());
    // A failed close empties the handle too, so the same value is not closed a second time later.
    EXPECT_FALSE(failing);
    // One close for 3, one for 2 and one for 5, the failed one included.
    EXPECT_EQ(closedHandles, 3);
}

}  // namespace
}  // namespace dtm
