// What a file operation that failed leaves to tell: which operation, on
// which file, and why, as the system's own code (errno, GetLastError) or,
// for a refusal the system has no code for, the program's own refusal. An
// empty value is a success; none may go unlooked at. It holds values only:
// the front end that shows a failure words it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace dtm {

// The refusals of the program's own that the system has no code for: about
// one of the files the program keeps for itself (the log, its lock), or a
// rename the file system cannot make safely. They travel as values: each
// front end words them in its own language.
enum class OwnRefusal : unsigned char {
    kNone,
    kNotARegularFile,  // a link, a pipe, a device or the like stands in its place
    kHardLinked,       // it has another name too: writing to it would change that file
    kAnotherUsersFile, // it belongs to another user, who could change or empty it
    kNoSafeRename,     // its file system can rename only by replacing a file under the new name
};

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

private:
    FileOperation operation_ = FileOperation::kNone;
    std::u16string path_;
    unsigned long code_ = 0;
    OwnRefusal refusal_ = OwnRefusal::kNone;
    std::u16string owner_;
};

}  // namespace dtm
