// What a file operation that failed leaves to tell: which operation, on
// which file, and why, as the system's own code (errno, GetLastError) or,
// for a refusal the system has no code for, the program's own refusal (or,
// from a test's stand-in, its own words). An empty value is a success; none
// may go unlooked at. The words are made here, in one place, and only when
// they are asked for.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "fileops/system_error_text.h"

namespace dtm {

enum class FileOperation : unsigned char {
    kNone,
    kRead,
    kReplace,
    kCreate,
    kOpen,
    kAppend,
    kFlush,
    kTruncate,
    kLock,
    kWriteToken,
    kFlushFolder,
    kProbe,   // the look whether a file can be had for writing
    kRename,  // the shell's rename
    kDelete,  // the shell's delete
};

class [[nodiscard]] FileError {
public:
    // Success.
    FileError() noexcept = default;
    // code is the platform's own (errno, GetLastError).
    FileError(FileOperation operation, std::u16string_view path, unsigned long code)
        : operation_(operation), path_(path), code_(code) {}
    // A refusal of the program's own, with no code of the system's.
    FileError(FileOperation operation, std::u16string_view path, OwnRefusal refusal)
        : operation_(operation), path_(path), refusal_(refusal) {}
    // A refusal of another user's file, with that user's name.
    FileError(FileOperation operation, std::u16string_view path, OwnRefusal refusal, std::u16string owner)
        : operation_(operation), path_(path), refusal_(refusal), owner_(std::move(owner)) {}
    // A refusal in words of its own, with no code of the system's.
    FileError(FileOperation operation, std::u16string_view path, std::u16string ownText)
        : operation_(operation), path_(path), ownText_(std::move(ownText)) {}

    // True for a failure.
    explicit operator bool() const noexcept { return operation_ != FileOperation::kNone; }
    FileOperation operation() const noexcept { return operation_; }
    // The file as the caller named it.
    const std::u16string& path() const noexcept { return path_; }
    // 0 for a refusal of the program's own.
    unsigned long code() const noexcept { return code_; }
    OwnRefusal refusal() const noexcept { return refusal_; }
    // The user the file belongs to, for a refusal of another user's file.
    const std::u16string& owner() const noexcept { return owner_; }
    // The system's words for the code, or the refusal's own in the window's words.
    std::u16string Text() const {
        switch (refusal_) {
        case OwnRefusal::kNone: break;
        case OwnRefusal::kNotARegularFile: return std::u16string(kNotARegularFileText);
        case OwnRefusal::kHardLinked: return std::u16string(kHardLinkedText);
        case OwnRefusal::kAnotherUsersFile: return std::u16string(kAnotherUsersFileText) + owner_;
        case OwnRefusal::kNoSafeRename: return std::u16string(kNoSafeRenameText);
        }
        return ownText_.empty() ? SystemErrorText(code_) : ownText_;
    }

private:
    FileOperation operation_ = FileOperation::kNone;
    std::u16string path_;
    unsigned long code_ = 0;
    OwnRefusal refusal_ = OwnRefusal::kNone;
    std::u16string ownText_;
    std::u16string owner_;
};

}  // namespace dtm
