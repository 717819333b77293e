// File-system operations used by the renaming passes and the window, and the
// rules that split a path into folder, name and extension.
//
// The routines with an int result return 0 for success and 1 for failure.
// One implementation per platform (win32/, posix/) is picked by the build.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace dtm {

// Carries a from-path and an optional to-path to the shell operations: a
// 2048-byte zero-filled buffer, the from-path at byte 0 and the to-path at
// byte 1024. Zero filling leaves every path followed by at least two NUL
// units, the double-NUL list form the shell's file operation reads.
class PathPair {
public:
    static constexpr std::size_t kBytes = 2048;
    static constexpr std::size_t kHalfUnits = kBytes / 2 / sizeof(char16_t);
    // Two units of each half stay NUL.
    static constexpr std::size_t kMaxPathUnits = kHalfUnits - 2;

    // A path longer than kMaxPathUnits (or holding a NUL) is not copied; the
    // pair then does not fit and every operation on it reports failure.
    explicit PathPair(std::u16string_view from, std::u16string_view to = {});

    bool fits() const noexcept { return fits_; }
    const char16_t* from() const noexcept { return units_.data(); }
    const char16_t* to() const noexcept { return units_.data() + kHalfUnits; }

private:
    std::array<char16_t, kBytes / sizeof(char16_t)> units_{};
    bool fits_ = false;
};

// 1 when the file cannot be opened for reading and writing (locked by another
// program, read-only, access denied, missing); the probe closes it at once.
int IsLocked(std::u16string_view path);

// 0 when the name is in its folder, as a directory search would find it
// (relative names use the working folder).
int FindName(std::u16string_view name);

// Renames exactly one file inside its folder. Fails rather than replace an
// existing target, and fails when the to-path lies in another folder, as the
// shell's own rename does on Windows (the file is never moved).
int ShellRename(const PathPair& pair);

// Deletes the pair's from-path outright, without confirmation or recycle bin.
int ShellDelete(const PathPair& pair);

// True for an existing file (a link to one included); false for a folder or a missing path.
bool FileExists(std::u16string_view path);

// File input and output for the rename log. On failure `error` receives the
// system's own text.

// Reads a whole file, refusing other writers while it reads. A file larger
// than maxBytes is refused before anything is read.
int ReadWholeFile(std::u16string_view name, std::string& bytes, std::u16string& error,
                  unsigned long long maxBytes = ~0ull);

// The name resolved against the working folder.
std::u16string FullPath(std::u16string_view name);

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
    ~AppendingFile() { Close(); }

    int Open(std::u16string_view name, std::u16string& error);
    int Append(std::string_view bytes, std::u16string& error);
    // Waits until what was appended is on the disk; the file stays open.
    int Flush(std::u16string& error);
    // Waits until what was appended is on the disk, then closes.
    int FlushAndClose(std::u16string& error);
    void Close() noexcept;
    bool open() const noexcept { return handle_ != kNone; }

private:
    static constexpr long long kNone = -1;
    long long handle_ = kNone;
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
FileVersion VersionOf(std::u16string_view name);

// An exclusive lock shared by every process that uses the same lock path,
// released when the object goes or the process ends, however it ends. The
// lock file stays, so what it holds outlives its holders.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock() { Release(); }

    // One try; 0 once the lock is held. On failure busy says whether another
    // holder has it, the one failure worth waiting out, and error holds the
    // system's text.
    int TryAcquire(std::u16string_view lockPath, bool& busy, std::u16string& error);
    // Waits up to timeoutMs while another holder has the lock; 0 once it is held.
    int Acquire(std::u16string_view lockPath, unsigned timeoutMs, std::u16string& error);
    void Release() noexcept;
    bool held() const noexcept { return handle_ != kNone; }

    // A value kept in the lock file for the holders that come after: 0 when
    // none was written yet (or the file was made anew).
    unsigned long long ReadToken() const noexcept;
    int WriteToken(unsigned long long token) const noexcept;

private:
    static constexpr long long kNone = -1;
    long long handle_ = kNone;  // the platform's handle or descriptor
};

namespace path {

// The characters that end a folder on this platform; the first is the one
// the program writes when it joins a folder and a name.
std::u16string_view Delimiters();
inline char16_t Separator() { return Delimiters().front(); }

// Everything after the last delimiter; the whole path when there is none.
std::u16string Name(std::u16string_view path);
// Everything up to and including the last delimiter; empty when there is none.
std::u16string Folder(std::u16string_view path);
// From the last dot to the end, dot included, when no delimiter follows that dot.
std::u16string Extension(std::u16string_view path);

// True for a name that stays inside the folder it is joined to: not empty,
// not "." or "..", and free of '\', '/' and ':' on every platform.
bool IsPlainName(std::u16string_view name);

}  // namespace path
}  // namespace dtm
