
#include "fileops/system_error_text.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"
#include "texts/window_text.h"

namespace dtm {

std::u16string FailureText(unsigned long code, OwnRefusal refusal, std::u16string_view owner) {
    switch (refusal) {
    case OwnRefusal::kNone: break;
    case OwnRefusal::kNotARegularFile: return std::u16string(text::kNotARegularFileText);
    case OwnRefusal::kHardLinked: return std::u16string(text::kHardLinkedText);
    case OwnRefusal::kAnotherUsersFile: return std::u16string(text::kAnotherUsersFileText).append(owner);
    case OwnRefusal::kNoSafeRename: return std::u16string(text::kNoSafeRenameText);
    }
    return SystemErrorText(code);
}

std::u16string WindowText(const Notice& n) {
    // The owner of another user's file is the notice's second value.
    const auto failure = [&] { return FailureText(n.code, n.refusal, n.other); };
    switch (n.kind) {
    case NoticeKind::kCannotOpenFile: return FormatText(text::kCannotOpenFile, {n.path, failure()});
    // The window has one text for both.
    case NoticeKind::kCannotCreateFile:
    case NoticeKind::kCannotWriteFile: return FormatText(text::kCannotCreateFile, {n.path, failure()});
    // The window says only that the file is locked, not which or why.
    case NoticeKind::kFileLocked: return std::u16string(text::kFileLocked);
    case NoticeKind::kCannotRename: return n.path + std::u16string(text::kCannotRename);
    case NoticeKind::kNotInLog: return std::u16string(text::kNotInLog);
    case NoticeKind::kDamagedLogKept: return FormatText(text::kDamagedLogKept, {n.path, n.other});
    case NoticeKind::kLogBusy: return FormatText(text::kLogBusy, {n.path});
    case NoticeKind::kNameNotLoggable: return FormatText(text::kNameNotLoggable, {n.path});
    case NoticeKind::kOwnFile: return FormatText(text::kOwnFile, {n.path});
    case NoticeKind::kLogReplaced: return FormatText(text::kLogReplaced, {n.path});
    case NoticeKind::kOldNameIsDevice: return FormatText(text::kOldNameIsDevice, {n.path, n.other});
    case NoticeKind::kFolderNotReachable: return FormatText(text::kFolderNotReachable, {n.path, n.other});
    case NoticeKind::kAnotherUsersFile: return FormatText(text::kAnotherUsersFile, {n.path, n.other});
    case NoticeKind::kLogTooLarge:
        // A 32-bit build runs out of room first, and a 64-bit one can load it.
        return FormatText(sizeof(void*) == 4 ? text::kLogTooLargeFor32Bit : text::kLogTooLarge, {n.path});
    }
    return {};
}

}  // namespace dtm
