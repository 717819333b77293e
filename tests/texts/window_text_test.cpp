#include <gtest/gtest.h>

#include <string>

#include "core/notice.h"
#include "fileops/system_error_text.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"
#include "texts/window_text.h"

namespace dtm {
namespace {

// The window's words for why a file operation failed, made from the
// failure's values as the notice is shown: the program's own refusal in
// the window's words, or the system's text for the code.
TEST(WindowTextTest, AFailureIsWordedFromItsCodeOrItsRefusal) {
    const struct {
        const char* what;
        unsigned long code;
        OwnRefusal refusal;
        std::u16string owner;
        std::u16string said;
    } cases[] = {
        {"the system's code", 2, OwnRefusal::kNone, {}, SystemErrorText(2)},
        {"not a regular file", 0, OwnRefusal::kNotARegularFile, {}, std::u16string(text::kNotARegularFileText)},
        {"hard linked", 0, OwnRefusal::kHardLinked, {}, std::u16string(text::kHardLinkedText)},
        {"another user's", 0, OwnRefusal::kAnotherUsersFile, u"nobody", std::u16string(text::kAnotherUsersFileText) + u"nobody"},
        {"no safe rename", 0, OwnRefusal::kNoSafeRename, {}, std::u16string(text::kNoSafeRenameText)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FailureText(c.code, c.refusal, c.owner), c.said);
        // A notice holds the owner of another user's file as its second value.
        const Notice open{NoticeKind::kCannotOpenFile, u"/x/log", c.owner, c.code, c.refusal};
        EXPECT_EQ(WindowText(open), FormatText(text::kCannotOpenFile, {u"/x/log", c.said}));
        const Notice write{NoticeKind::kCannotWriteFile, u"/x/log", c.owner, c.code, c.refusal};
        EXPECT_EQ(WindowText(write), FormatText(text::kCannotCreateFile, {u"/x/log", c.said}));
    }
    EXPECT_EQ(FailureText(FileError(FileOperation::kLock, u"/x/log", OwnRefusal::kAnotherUsersFile, u"nobody")),
              std::u16string(text::kAnotherUsersFileText) + u"nobody");
    EXPECT_EQ(FailureText(FileError(FileOperation::kRead, u"/x/log", 2)), SystemErrorText(2));
}

// The window names no reason for a file it cannot rename now or at all.
TEST(WindowTextTest, ALockedOrUnrenamedFileIsSaidWithoutTheSystemsReason) {
    EXPECT_EQ(WindowText({NoticeKind::kFileLocked, u"/x/a.txt", {}, 13}), text::kFileLocked);
    EXPECT_EQ(WindowText({NoticeKind::kCannotRename, u"/x/a.txt", {}, 13}), u"/x/a.txt" + std::u16string(text::kCannotRename));
}

}  // namespace
}  // namespace dtm
