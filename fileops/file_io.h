// File input and output for the rename log: whole files read and written,
// a file held open for appending, and a file's version to notice changes.
// The routines with an int result return 0 for success and 1 for failure;
// on failure `error` receives the system's own text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace dtm {

// Reads a whole file, refusing other writers while it reads. A file larger
// than maxBytes is refused before anything is read.
int ReadWholeFile(std::u16string_view name, std::string& bytes, std::u16string& error,
                  unsigned long long maxBytes = ~0ull);
// The same, the bytes read straight into UTF-16 units two at a time, as they
// lie in the file (a last odd byte is half a unit, the other half zero), so
// that a UTF-16 file's text needs no second buffer; bytes receives how many
// were read.
int ReadWholeFile(std::u16string_view name, std::u16string& units, std::size_t& bytes, std::u16string& error,
                  unsigned long long maxBytes = ~0ull);

// Replaces a file's content in one step: the bytes go to a temporary file in
// the same folder, reach the disk, and the temporary file then takes the
// file's place. A failure leaves the previous file whole and removes the
// temporary file.
int ReplaceFileContent(std::u16string_view name, std::string_view bytes, std::u16string& error);
// Writes a new file; fails when the name is taken. A file it made and could
// not write whole is removed again.
int CreateNewFile(std::u16string_view name, std::string_view bytes, std::u16string& error);

// A file held open to have bytes added at its end, created when missing.
// Once Append returns 0 the bytes are the operating system's: they survive
// the end of the process.
class AppendingFile {
public:
    AppendingFile() = default;
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;

    int Open(std::u16string_view name, std::u16string& error);
    int Append(std::string_view bytes, std::u16string& error);
    // Waits until what was appended is on the disk; the file stays open.
    int Flush(std::u16string& error);
    // Where the file ends: what it held when opened and what was appended since.
    unsigned long long End() const noexcept { return end_; }
    // Cuts off what was appended after size, and waits until the shorter
    // file is on the disk: how entries never acted on are taken back
    // without rewriting the file.
    int TruncateTo(unsigned long long size, std::u16string& error);
    // Waits until what was appended is on the disk, then closes.
    int FlushAndClose(std::u16string& error);
    void Close() noexcept { impl_.reset(); }
    bool open() const noexcept { return impl_ != nullptr; }

private:
    // The platform's open file, there only while the file is open. It is
    // defined with the platform's code, as is its deleter, which closes it.
    struct Impl;
    struct DeleteImpl {
        void operator()(Impl* impl) const noexcept;
    };
    std::unique_ptr<Impl, DeleteImpl> impl_;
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

// Removes what ReplaceFileContent's temporary files for this name left
// behind: only the holder of the log's lock writes them, so any found by the
// holder were left by a writer that is gone.
void RemoveLeftoverTemporaries(std::u16string_view name);

}  // namespace dtm
