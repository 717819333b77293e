// Another program holding the log file open for writing: nothing is read
// past it, nothing renamed without its entry, and the file is not touched.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "core/app_error.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/system_error_text.h"
#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "support/bytes.h"
#include "support/log_lines.h"
#include "support/pass_fixture.h"
#include "support/win32/held_open.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

class HeldLogTest : public test::PassFixture {};

TEST_F(HeldLogTest, ALogHeldOpenForWritingIsNeitherReadNorChanged) {
    WriteLogFile({u"C:\\", u"old.txt", u"dovetailmoss20200101-000000-00000001.txt"});
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    test::WriteFile(dir.Path(u"photo.jpg"), "p");
    win32::UniqueFile writer = test::HoldForWriting(dir.Path(kRenameLogFileName));
    ASSERT_TRUE(writer);

    EXPECT_THROW(logFile.LoadAtStart(), AppError);
    list.Add(dir.folder(), u"photo.jpg");
    EXPECT_THROW(RunRenamePass(list, logFile, stamps, messages), AppError);
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
    EXPECT_THROW(logFile.SaveAtExit(), AppError);
    writer.reset();
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);

    // Once it is free, the same pass goes through and adds to it.
    RunRenamePass(list, logFile, stamps, messages);
    EXPECT_EQ(log.Count(), 6);
    EXPECT_EQ(DecodeLog(test::ReadFile(dir.Path(kRenameLogFileName))), LinesOf(log));
}

// A full disk: the test `full_disk_tests` runs this program with a limit on
// the size of the files it writes (DTM_FILE_SIZE_LIMIT bytes), past which a
// write fails as on a full disk. Without the limit there is nothing to show.
class FullDiskTest : public test::PassFixture {};

TEST_F(FullDiskTest, AFailedRewriteLeavesNoTemporaryFile) {
    const char* limitText = std::getenv("DTM_FILE_SIZE_LIMIT");
    if (limitText == nullptr) GTEST_SKIP() << "no file-size limit set";
    const std::size_t limit = std::stoul(limitText);
    // Two lines, the second long enough to bring the file to just under the
    // limit. An incomplete entry is made whole with an empty line when the
    // file is read, and the file rewritten: four bytes more than it may hold.
    // The byte-order mark, "a" CR LF and the second line's CR LF: 12 bytes.
    const std::size_t fill = (limit - 12) / 2;
    const std::vector<std::u16string> lines = {u"a", std::u16string(fill, u'x')};
    WriteLogFile(lines);
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    ASSERT_LE(before.size(), limit);
    ASSERT_GT(before.size() + 4, limit);

    EXPECT_THROW(logFile.LoadAtStart(), AppError);
    std::vector<std::u16string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.root())) {
        const std::u16string name = e.path().filename().u16string();
        if (name != kRenameLogFileName && name != logFile.LockPath().substr(dir.folder().size())) left.push_back(name);
    }
    EXPECT_EQ(left, std::vector<std::u16string>{});
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);
}

// NTFS compares names without regard to letter case: so does the look-up.
class LetterCaseTest : public test::PassFixture {};

TEST_F(LetterCaseTest, ANameDifferingOnlyInLetterCaseStillMatches) {
    test::WriteFile(dir.Path(u"photo.jpg"), "p");
    list.Add(dir.folder(), u"photo.jpg");
    RunRenamePass(list, logFile, stamps, messages);
    ASSERT_EQ(log.Count(), 3);
    std::u16string upper(log.Get(2));
    for (auto& c : upper) c = (c >= u'a' && c <= u'z') ? c - 32 : c;
    std::filesystem::rename(test::FsPath(dir.Path(std::u16string(log.Get(2)))), test::FsPath(dir.Path(upper)));
    list.Add(dir.folder(), upper);
    RunRestorePass(list, logFile, messages);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(log.Count(), 0);
    EXPECT_TRUE(test::Exists(dir.Path(u"photo.jpg")));
}

// The native console program beside Wine logs its folders as Unix paths.
// Wine reads "/x/" on the current drive, which is the right folder only while
// that drive is Z:; the restore follows it wherever the working folder is.
class UnixFolderTest : public test::PassFixture {
protected:
    using UnixFileName = char*(CDECL*)(const WCHAR*);
    const UnixFileName unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
};

TEST_F(UnixFolderTest, AUnixFolderIsFollowedFromAWorkingFolderOnAnotherDrive) {
    if (!unixFileName) GTEST_SKIP() << "not under Wine: no Unix paths to follow";
    char* unix = unixFileName(reinterpret_cast<const WCHAR*>(dir.folder().c_str()));
    ASSERT_NE(unix, nullptr);
    std::u16string unixFolder = FromUtf8(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    if (!unixFolder.ends_with(u'/')) unixFolder += u'/';
    // The test's temporary folder is on C:, and so is the working folder.
    ASSERT_EQ(dir.folder().substr(0, 2), u"C:");
    WriteLogFile({unixFolder, u"報告書.pdf", u"dovetailmoss-u.pdf"});
    test::WriteFile(dir.Path(u"dovetailmoss-u.pdf"), "u");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.root());
    list.Add(dir.folder(), u"dovetailmoss-u.pdf");
    RunRestorePass(list, logFile, messages);
    std::filesystem::current_path(before);
    EXPECT_TRUE(messages.texts.empty()) << ToUtf8(messages.texts.front());
    EXPECT_EQ(test::ReadFile(dir.Path(u"報告書.pdf")), "u");
    EXPECT_EQ(log.Count(), 0);
}

// The log and its lock are written in place: a second name of either (a
// backup's hard-link snapshot, or one planted in a shared folder) would have
// the program change the file under that name too. Either is refused before
// anything is renamed, and the other file keeps its bytes.
class HardLinkedLogTest : public test::PassFixture {};

TEST_F(HardLinkedLogTest, ALogOrLockWithAnotherNameIsRefusedBeforeAnythingIsRenamed) {
    for (const std::u16string& own : {std::u16string(kRenameLogFileName), logFile.LockPath().substr(dir.folder().size())}) {
        SCOPED_TRACE(ToUtf8(own));
        test::TempDir other;
        const std::u16string snapshot = other.Path(u"snapshot.txt");
        test::WriteFile(dir.Path(own), "x");
        ASSERT_TRUE(::CreateHardLinkW(reinterpret_cast<const wchar_t*>(snapshot.c_str()),
                                      reinterpret_cast<const wchar_t*>(dir.Path(own).c_str()), nullptr))
            << ::GetLastError();
        if (own == kRenameLogFileName) WriteLogFile({dir.folder(), u"old.txt", u"dovetailmoss-old.txt"});
        const std::string before = test::ReadFile(snapshot);
        test::WriteFile(dir.Path(u"photo.jpg"), "p");
        list.Add(dir.folder(), u"photo.jpg");
        try {
            RunRenamePass(list, logFile, stamps, messages);
            ADD_FAILURE() << "the pass wrote through the hard link";
        } catch (const AppError& e) {
            ASSERT_TRUE(e.notice());
            EXPECT_EQ(e.notice()->refusal, OwnRefusal::kHardLinked);
            EXPECT_NE(test::Said(e).find(text::kHardLinkedText), std::u16string::npos) << ToUtf8(test::Said(e));
        }
        EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
        EXPECT_EQ(test::ReadFile(snapshot), before);
        list.rows.clear();
        std::filesystem::remove(test::FsPath(dir.Path(own)));
        std::filesystem::remove(test::FsPath(dir.Path(kRenameLogFileName)));
    }
}

}  // namespace
}  // namespace dtm
