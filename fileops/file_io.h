// File input and output for the rename log: whole files read and written,
// a file held open for appending, and a file's version to notice changes.
// Each routine that can fail returns a FileError, empty for success.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "fileops/file_error.h"
#include "fileops/file_handle.h"

namespace dtm {

// Reads a whole file, refusing other writers while it reads. A file larger
// than maxBytes is refused before anything is read.
FileError ReadWholeFile(std::u16string_view name, std::string& bytes, unsigned long long maxBytes = ~0ull);
// The same, the bytes read straight into UTF-16 units two at a time, as they
// lie in the file (a last odd byte is half a unit, the other half zero), so
// that a UTF-16 file's text needs no second buffer; bytes receives how many
// were read.
FileError ReadWholeFile(std::u16string_view name, std::u16string& units, std::size_t& bytes,
                        unsigned long long maxBytes = ~0ull);

// Takes the next piece of a file's content; a failure stops the writing.
using PieceWriter = std::function<FileError(std::string_view piece)>;
// Writes a content by handing it, piece by piece, to the writer it is
// given, and returns the writer's first failure.
using ContentWriter = std::function<FileError(const PieceWriter& write)>;

// Replaces a file's content in one step: the content goes, piece by piece
// as it is made, to a temporary file made anew in the same folder under a
// name no one can guess; that reaches the disk and then takes the file's
// place. A failure, the content's own included, leaves the previous file
// whole and removes the temporary file.
FileError ReplaceFileContent(std::u16string_view name, const ContentWriter& content);
// Writes a new file; fails when the name is taken. A file it made and could
// not write whole is removed again.
FileError CreateNewFile(std::u16string_view name, std::string_view bytes);

// A file held open to have bytes added at its end, created when missing.
// Once Append succeeds the bytes are the operating system's: they survive
// the end of the process.
class AppendingFile {
public:
    AppendingFile() = default;
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    FileError Open(std::u16string_view name);
    FileError Append(std::string_view bytes);
    // Waits until what was appended is on the disk; the file stays open.
    FileError Flush();
    // Where the file ends: what it held when opened and what was appended since.
    unsigned long long End() const noexcept { return end_; }
    // Cuts off what was appended after size, and waits until the shorter
    // file is on the disk: how entries never acted on are taken back
    // without rewriting the file.
    FileError TruncateTo(unsigned long long size);
    void Close() noexcept { file_.reset(); }
    bool open() const noexcept { return static_cast<bool>(file_); }
    // Whether the name it was opened with still names the open file: what
    // is appended to a file deleted or replaced meanwhile reaches no one.
    bool StillAtItsPath() const noexcept;
    // The name it was opened with, which its failures carry.
    const std::u16string& path() const noexcept { return path_; }

private:
    UniqueFileHandle file_;
    std::u16string path_;
    unsigned long long end_ = 0;
};

// Enough of a file's identity and state to tell that someone changed it.
struct FileVersion {
    bool exists = false;
    bool folder = false;
    unsigned long long size = 0;
    unsigned long long identity = 0;  // creation time or inode: a replaced file differs
    unsigned long long modified = 0;
    bool operator==(const FileVersion&) const = default;
};
// What the name itself is: a link is not followed.
FileVersion VersionOf(std::u16string_view name);

// Empty when the file is missing or belongs to the user the program runs
// as; a refusal naming its owner when it is another user's (POSIX systems
// only: on Windows always empty).
FileError CheckNotAnotherUsers(std::u16string_view name, FileOperation operation);

// Removes what ReplaceFileContent's temporary files for this name left
// behind: only the holder of the log's lock writes them, so any found by the
// holder were left by a writer that is gone.
void RemoveLeftoverTemporaries(std::u16string_view name);

}  // namespace dtm
