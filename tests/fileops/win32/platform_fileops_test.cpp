// Sharing modes, which only Windows has.
#include <gtest/gtest.h>

#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "support/win32/held_open.h"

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
    }
    {
        auto held = test::HoldOpen(file, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        ASSERT_TRUE(held);
        EXPECT_EQ(IsLocked(file), 0);
    }
    EXPECT_EQ(IsLocked(file), 0);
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
        EXPECT_EQ(FindName(c.path), c.present) << ToUtf8(c.path);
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
    std::u16string error;
    EXPECT_EQ(ReadWholeFile(file, bytes, error), 1);
    EXPECT_FALSE(error.empty());
    writer.reset();
    EXPECT_EQ(ReadWholeFile(file, bytes, error), 0);
    EXPECT_EQ(bytes, test::kBom);
}

}  // namespace
}  // namespace dtm
