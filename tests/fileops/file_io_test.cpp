// The log's own file operations: what their failures carry, the replace
// that takes its content in pieces, and the lock's one loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fileops/file_io.h"
#include "fileops/file_lock.h"
#include "fileops/folder_flush.h"
#include "fileops/system_error_text.h"
#include "fileops/utf.h"
#include "support/temp_dir.h"
#include "texts/window_text.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
protected:
    test::TempDir dir;

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const auto& entry : fs::directory_iterator(dir.root())) names.push_back(entry.path().filename().u16string());
        return names;
    }
};

// Each failure keeps the operation, the path it was asked for and the
// system's code, and its words are the system's for that code.
TEST_F(FileIoTest, AFailureKeepsItsOperationPathAndSystemCode) {
    const std::u16string taken = dir.Path(u"写真.jpg");
    test::WriteFile(taken, "jpeg");
    const std::u16string missing = dir.Path(u"ない/dovetailmoss_rename.txt");
    std::string bytes;
    AppendingFile appending;
    FileLock lock;
    const struct {
        const char* what;
        std::function<FileError()> run;
        FileOperation operation;
        std::u16string path;
    } cases[] = {
        {"read", [&] { return ReadWholeFile(missing, bytes); }, FileOperation::kRead, missing},
        {"create", [&] { return CreateNewFile(taken, "x"); }, FileOperation::kCreate, taken},
        {"replace", [&] { return ReplaceFileContent(missing, [](const PieceWriter&) { return FileError(); }); },
         FileOperation::kReplace, missing},
        {"open", [&] { return appending.Open(missing); }, FileOperation::kOpen, missing},
        {"append unopened", [&] { return appending.Append("x"); }, FileOperation::kAppend, missing},
        {"lock", [&] { return lock.Acquire(missing).error; }, FileOperation::kLock, missing},
        {"flush folder", [&] { return FlushFolder(dir.Path(u"ない")); }, FileOperation::kFlushFolder, dir.Path(u"ない")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileError error = c.run();
        ASSERT_TRUE(error);
        EXPECT_EQ(error.operation(), c.operation);
        EXPECT_EQ(error.path(), c.path);
        EXPECT_NE(error.code(), 0u);
        EXPECT_EQ(FailureText(error), SystemErrorText(error.code()));
    }
    EXPECT_EQ(test::ReadFile(taken), "jpeg");
}

// The content arrives whole however it is cut into pieces, a piece larger
// than any buffer included. A content that fails part-way is the failure
// returned, and leaves the file as it was with nothing beside it.
TEST_F(FileIoTest, ReplacingInPiecesIsAllOrNothing) {
    const std::u16string file = dir.Path(u"dovetailmoss_rename.txt");
    test::WriteFile(file, "before");
    const std::vector<std::string> pieces = {"one ", "", "two ", std::string(3 << 20, 'x')};
    const FileError replaced = ReplaceFileContent(file, [&](const PieceWriter& write) {
        for (const std::string& piece : pieces) {
            if (FileError error = write(piece)) return error;
        }
        return FileError();
    });
    EXPECT_FALSE(replaced) << ToUtf8(SystemErrorText(replaced.code()));
    const std::string after = "one two " + pieces.back();
    EXPECT_EQ(test::ReadFile(file), after);

    constexpr unsigned long kGivenUp = 4242;  // a code of the stand-in's own
    const FileError failed = ReplaceFileContent(file, [&](const PieceWriter& write) {
        if (FileError error = write("half")) return error;
        return FileError(FileOperation::kReplace, file, kGivenUp);
    });
    EXPECT_EQ(failed.code(), kGivenUp);
    EXPECT_EQ(failed.path(), file);
    EXPECT_EQ(test::ReadFile(file), after);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"dovetailmoss_rename.txt"});
}

// Without a time, one try. With one, it tries again while another holder
// has the lock, pausing between tries, until the lock is free or the time
// is up. A lock file that cannot be made is not waited for.
TEST_F(FileIoTest, TheLockIsHeldBusyOrFailed) {
    const std::u16string lockPath = dir.Path(u"dovetailmoss_rename.txt.lock");
    FileLock first;
    ASSERT_EQ(first.Acquire(lockPath).result, LockResult::kHeld);
    ASSERT_TRUE(first.held());

    FileLock second;
    int pauses = 0;
    const auto pause = [&] { ++pauses; };
    EXPECT_EQ(second.Acquire(lockPath).result, LockResult::kBusy);
    const LockAttempt timedOut = second.Acquire(lockPath, 30, pause);
    EXPECT_EQ(timedOut.result, LockResult::kBusy);
    EXPECT_EQ(timedOut.error.path(), lockPath);
    EXPECT_GT(pauses, 0);
    EXPECT_FALSE(second.held());

    pauses = 0;
    const LockAttempt freed = second.Acquire(lockPath, 60000, [&] {
        if (++pauses == 3) first.Release();
    });
    EXPECT_EQ(freed.result, LockResult::kHeld);
    EXPECT_FALSE(freed.error);
    EXPECT_EQ(pauses, 3);
    EXPECT_TRUE(second.held());
    EXPECT_FALSE(second.WriteToken(42));
    EXPECT_EQ(second.ReadToken(), 42u);

    const std::u16string folder = dir.Path(u"folder.lock");
    fs::create_directory(test::FsPath(folder));
    pauses = 0;
    FileLock third;
    const LockAttempt failed = third.Acquire(folder, 60000, pause);
    EXPECT_EQ(failed.result, LockResult::kFailed);
    EXPECT_EQ(failed.error.operation(), FileOperation::kLock);
    EXPECT_EQ(failed.error.path(), folder);
    EXPECT_EQ(pauses, 0);
    EXPECT_FALSE(third.held());
}

}  // namespace
}  // namespace dtm
