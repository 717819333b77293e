// Sharing modes, which only Windows has.
#include <gtest/gtest.h>

#include "fileops/fileops.h"
#include "fileops/win32/unique_handle.h"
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
