// Sharing modes, which only Windows has.
#include <gtest/gtest.h>

#include <filesystem>

#include "fileops/absolute_path.h"
#include "fileops/case_folding.h"
#include "fileops/file_io.h"
#include "fileops/file_lock.h"
#include "fileops/file_presence.h"
#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "support/win32/file_system_names.h"
#include "support/win32/held_open.h"
#include "texts/window_text.h"

namespace dtm {
namespace {

TEST(Win32FileOps, IsLockedFollowsTheSharingOfAnotherOpen) {
    test::TempDir dir;
    const auto file = dir.Path(u"写真.jpg");
    test::WriteFile(file, "jpeg");
    {
        auto held = test::HoldOpen(file, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(held);
        EXPECT_EQ(IsLocked(file), 1);
        const FileAnswer locked = IsLockedAnswer(file);
        EXPECT_EQ(locked.answer, 1);
        EXPECT_EQ(locked.failure.code(), static_cast<unsigned long>(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(locked.failure.path(), file);
    }
    {
        auto held = test::HoldOpen(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held);
        EXPECT_EQ(IsLocked(file), 0);
    }
    EXPECT_EQ(IsLocked(file), 0);
    EXPECT_EQ(IsLocked(dir.Path(u"missing.txt")), 1);
    EXPECT_EQ(IsLockedAnswer(dir.Path(u"missing.txt")).failure.code(), static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(IsLockedAnswer(file).failure);
    EXPECT_EQ(IsLocked(dir.folder()), 1);
}

// The presence test answers from the attributes where it can; a directory
// search, which finds what is in the folder whatever else holds it, must
// agree with it on every kind of name.
TEST(Win32FileOps, FindNameAgreesWithADirectorySearch) {
    test::TempDir dir;
    const auto file = dir.Path(u"写真.jpg");
    test::WriteFile(file, "jpeg");
    ::CreateDirectoryW(win32::Wide(dir.Path(u"フォルダ")), nullptr);
    auto held = test::HoldOpen(file, GENERIC_READ | GENERIC_WRITE, 0);
    ASSERT_TRUE(held);
    const struct {
        std::u16string path;
        int present;
    } cases[] = {
        {file, 0},                                  // held open without sharing
        {dir.Path(u"写真.JPG"), 0},                 // another letter case
        {dir.Path(u"フォルダ"), 0},                 // a folder
        {dir.Path(u"写真.png"), 1},                 // missing
        {dir.Path(u"ない\\写真.jpg"), 1},           // in a missing folder
        {dir.Path(u"写*.jpg"), 0},                  // a wildcard, which only a search reads
        {dir.Path(u"無*.jpg"), 1},
    };
    for (const auto& c : cases) {
        WIN32_FIND_DATAW data;
        const win32::UniqueFind search(::FindFirstFileW(win32::Wide(c.path), &data));
        EXPECT_EQ(FileIsPresent(c.path), c.present) << ToUtf8(c.path);
        EXPECT_EQ(search ? 0 : 1, c.present) << ToUtf8(c.path);
    }
}

TEST(Win32FileOps, ReadWholeFileRefusesAFileHeldOpenForWriting) {
    test::TempDir dir;
    const auto file = dir.Path(u"dovetailmoss_rename.txt");
    test::WriteFile(file, test::kBom);
    auto writer = test::HoldForWriting(file);
    ASSERT_TRUE(writer);
    std::string bytes;
    const FileError error = ReadWholeFile(file, bytes);
    EXPECT_TRUE(error);
    EXPECT_FALSE(FailureText(error).empty());
    writer.reset();
    EXPECT_FALSE(ReadWholeFile(file, bytes));
    EXPECT_EQ(bytes, test::kBom);
}

// The path clean-up drops the dots and spaces a name or a folder ends with,
// a path whose own name is a device's reaches the device, and a name that
// holds a colon, a wildcard or another character no Windows name holds reads
// as a stream, a pattern or nothing; "." and ".." are no names, and a drive,
// a share or a \\?\ prefix is no name either.
TEST(Win32FileOps, APathIsTakenAsWrittenUnlessACleanUpWouldChangeIt) {
    const struct {
        std::u16string_view path;
        bool taken;
    } cases[] = {
        {u"C:\\", true},
        {u"C:\\folder\\report.txt", true},
        {u".\\report.txt", true},
        {u"..\\..\\report.txt", true},
        {u"C:\\folder\\.", true},
        {u"\\\\server\\share\\report.txt", true},
        {u"C:/folder/report.txt", true},
        {u".txt", true},
        {u"report.txt.", false},
        {u"report.txt ", false},
        {u"C:\\folder\\report.", false},
        {u"C:\\folder\\...", false},
        {u"C:\\folder.\\report.txt", false},
        {u"C:\\folder \\report.txt", false},
        {u"folder./report.txt", false},
        {u"\\\\server\\share \\report.txt", false},
        {u"C:\\folder\\nul.txt", false},
        {u"CON", false},
        {u"C:\\folder\\com1.log", false},
        {u"\\\\.\\nul", false},
        {u"C:\\nul\\report.txt", true},
        {u"C:\\folder\\nullify.txt", true},
        {u"C:report.txt", true},
        {u"\\\\?\\C:\\folder\\report.txt", true},
        {u"C:\\folder\\report:v2.txt", false},
        {u"report.txt:stream", false},
        {u"C:\\fold:er\\report.txt", false},
        {u"\\\\?\\C:\\folder\\a:b.txt", false},
        {u"C:\\folder\\a*b.txt", false},
        {u"C:\\folder\\q?.txt", false},
        {u"C:\\folder\\say\"hi\".txt", false},
        {u"C:\\folder\\lt<gt>.txt", false},
        {u"C:\\folder\\bar|x.txt", false},
        {u"C:\\folder\\ctl\u0001x.txt", false},
        {u"C:\\folder\\tab\tx.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(TakenAsWritten(c.path), c.taken) << ToUtf8(c.path);
}

// A short name on the way, in the folder or the name, reads back as the long
// one, and so does a path past MAX_PATH; a path naming nothing stays as it is.
TEST(Win32FileOps, AbsolutePathGivesEveryNameInItsLongForm) {
    test::TempDir dir;
    std::u16string deep = dir.Path(u"Long Folder Name\\");
    while (deep.size() < 280) deep += u"another long folder\\";
    std::filesystem::create_directories(test::FsPath(deep));
    const std::u16string file = deep + u"Quarterly report 2024.xlsx";
    test::WriteFile(file, "q");
    const std::u16string shortPath = test::ShortPath(file);
    if (shortPath.empty()) GTEST_SKIP() << "the file system gives no short names";
    EXPECT_EQ(AbsolutePath(shortPath), file);
    EXPECT_EQ(ResolveHandedPath(shortPath), file);
    EXPECT_EQ(AbsolutePath(deep + u"missing.txt"), deep + u"missing.txt");
}

// The look-up's index keys follow its comparison: names the ordinal
// comparison without case calls equal have equal keys, for every unit of the
// Basic Multilingual Plane against its other cases; and a character that a
// linguistic comparison skips makes another name.
TEST(Win32FileOps, FileNameKeysAgreeWithTheFileSystemsComparison) {
    const auto mapped = [](char16_t unit, DWORD how) {
        const std::u16string in(1, unit);
        std::u16string out = in;
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, how, win32::Wide(in), 1, win32::Wide(out), 1, nullptr, nullptr, 0);
        return out.front();
    };
    int checked = 0;
    for (unsigned u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000) continue;
        const std::u16string unit(1, static_cast<char16_t>(u));
        for (const DWORD how : {DWORD{LCMAP_UPPERCASE}, DWORD{LCMAP_LOWERCASE}}) {
            const std::u16string other(1, mapped(static_cast<char16_t>(u), how));
            if (!SameFileName(unit, other)) continue;
            ++checked;
            ASSERT_EQ(FileNameKey(unit), FileNameKey(other)) << "U+" << std::hex << u;
        }
    }
    EXPECT_GT(checked, 0xD000);
    EXPECT_TRUE(SameFileName(u"Photo.JPG", u"pHOTO.jpg"));
    EXPECT_EQ(FileNameKey(u"Photo.JPG"), FileNameKey(u"pHOTO.jpg"));
    EXPECT_TRUE(SameFileName(u"ÉTÉ.txt", u"été.TXT"));
    EXPECT_EQ(FileNameKey(u"ÉTÉ.txt"), FileNameKey(u"été.TXT"));
    for (const std::u16string_view other : {u"report\u00AD.txt", u"re\u200Bport.txt"}) {
        EXPECT_FALSE(SameFileName(u"report.txt", other)) << ToUtf8(other);
    }
}

// A symbolic link put where the log or its lock belongs is refused, and what
// it points to is left alone. Wine 8 makes no reparse points
// (CreateSymbolicLinkW reports success and makes nothing): there the test is
// skipped.
TEST(Win32FileOps, TheLogAndTheLockAreNeverUsedThroughALink) {
    test::TempDir dir;
    const std::u16string target = dir.Path(u"someone else's.txt");
    test::WriteFile(target, "precious");
    const std::u16string log = dir.Path(u"dovetailmoss_rename.txt");
    const std::u16string lock = log + u".lock";
    for (const std::u16string& link : {log, lock}) {
        ::CreateSymbolicLinkW(win32::Wide(link), win32::Wide(target), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
        const DWORD attributes = ::GetFileAttributesW(win32::Wide(link));
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            GTEST_SKIP() << "the system made no symbolic link";
        }
    }
    std::string bytes;
    const FileError read = ReadWholeFile(log, bytes);
    EXPECT_TRUE(read);
    EXPECT_FALSE(FailureText(read).empty());
    AppendingFile appending;
    const FileError opened = appending.Open(log);
    EXPECT_TRUE(opened);
    EXPECT_FALSE(appending.open());
    EXPECT_FALSE(FailureText(opened).empty());
    FileLock fileLock;
    const LockAttempt attempt = fileLock.Acquire(lock);
    EXPECT_EQ(attempt.result, LockResult::kFailed);
    EXPECT_FALSE(fileLock.held());
    EXPECT_FALSE(FailureText(attempt.error).empty());
    EXPECT_EQ(test::ReadFile(target), "precious");
}

}  // namespace
}  // namespace dtm
