// The file-system calls through which the passes and the log file reach the
// disk. The base class forwards each to fileops; a test overrides a few to
// record the order of the calls, or to stand in for answers the real system
// cannot be made to give (a shell that reports the opposite of what it did,
// a file system with coarse times).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "fileops/file_io.h"
#include "fileops/shell_operations.h"

namespace dtm {

class FileOperations {
public:
    virtual ~FileOperations() = default;

    // Each of these four answers as its routine in fileops does, with the
    // reason for a 1 beside it where the system gave one.
    // IsLocked's index: see IsLockedAnswer.
    virtual FileAnswer IsLocked(std::u16string_view path, std::optional<unsigned long long>* index = nullptr);
    // Has no reason to give: a 1 is "not found".
    virtual FileAnswer FileIsPresent(std::u16string_view name);
    // FileIsPresent's 0 ("found") as a yes.
    bool IsPresent(std::u16string_view name) { return FileIsPresent(name).answer == 0; }
    // The shell's own answer, which the passes check against the disk.
    virtual FileAnswer ShellRename(const PathPair& pair);
    // Whether that answer is certain either way, a taken target refused
    // with it (see fileops).
    virtual bool ShellRenameIsAtomic();
    virtual FileAnswer ShellDelete(const PathPair& pair);
    virtual FileError OpenAppending(AppendingFile& file, std::u16string_view name);
    virtual FileError Append(AppendingFile& file, std::string_view bytes);
    virtual FileError Flush(AppendingFile& file);
    // Cuts the file back to size and waits until that is on the disk.
    virtual FileError TruncateTo(AppendingFile& file, unsigned long long size);
    virtual FileError ReplaceFileContent(std::u16string_view name, const ContentWriter& content);
    virtual FileError CreateNewFile(std::u16string_view name, std::string_view bytes);
    virtual FileError FlushFolder(std::u16string_view folder);
    virtual FileVersion VersionOf(std::u16string_view name);
    // The identity of what the path itself names, or none (see fileops).
    virtual std::optional<FileIdentity> IdentityOf(std::u16string_view path);
    // The file part of it alone, cheaper to read (see fileops).
    virtual std::optional<unsigned long long> FileIndexOf(std::u16string_view path);
    // The names of folder's entries, each passed to each; false when it
    // cannot be listed (see fileops).
    virtual bool ListFolderNames(std::u16string_view folder, const std::function<void(std::u16string_view)>& each);
    // Deletes what a replacement of name cut short left behind (see fileops).
    virtual void RemoveLeftoverTemporaries(std::u16string_view name);
    // The whole file read into UTF-16 units (see fileops).
    virtual FileError ReadWholeFile(std::u16string_view name, std::u16string& units, std::size_t& bytes,
                                    unsigned long long maxBytes);

private:
    // The folder the last rename went through, for the next rename and the
    // look at a rename's outcome (see fileops).
    HeldFolder held_;
};

// The one that only forwards.
FileOperations& SystemFileOperations();

}  // namespace dtm
