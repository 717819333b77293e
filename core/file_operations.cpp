/*
 * Passes each file-system call on to the fileops routine or the AppendingFile that does the work,
 * and hands back its answer. The only state is the held folder, which FileIsPresent and
 * ShellRename share: a rename and the look at its outcome must go through the same object to use
 * the same one. The other calls do without it.
 */
#include "core/file_operations.h"

#include "fileops/file_presence.h"
#include "fileops/folder_names.h"
#include "fileops/folder_flush.h"

namespace dtm {

FileAnswer FileOperations::IsLocked(std::u16string_view path, std::optional<unsigned long long>* index) {
    return IsLockedAnswer(path, index);
}

FileAnswer FileOperations::FileIsPresent(std::u16string_view name) { return {dtm::FileIsPresent(name, held_), {}}; }

FileAnswer FileOperations::ShellRename(const PathPair& pair) { return ShellRenameAnswer(pair, held_); }

// The dtm:: picks the free function; without it the name would find this member, which would call
// itself without end. The same holds for the forwards below that carry it.
bool FileOperations::ShellRenameIsAtomic() { return dtm::ShellRenameIsAtomic(); }

FileAnswer FileOperations::ShellDelete(const PathPair& pair) { return ShellDeleteAnswer(pair); }

// This and the next three act on the caller's AppendingFile and keep nothing of it here.
FileError FileOperations::OpenAppending(AppendingFile& file, std::u16string_view name) { return file.Open(name); }

FileError FileOperations::Append(AppendingFile& file, std::string_view bytes) { return file.Append(bytes); }

FileError FileOperations::Flush(AppendingFile& file) { return file.Flush(); }

FileError FileOperations::TruncateTo(AppendingFile& file, unsigned long long size) { return file.TruncateTo(size); }

FileError FileOperations::ReplaceFileContent(std::u16string_view name, const ContentWriter& content) {
    return dtm::ReplaceFileContent(name, content);
}

FileError FileOperations::CreateNewFile(std::u16string_view name, std::string_view bytes) {
    return dtm::CreateNewFile(name, bytes);
}

FileError FileOperations::FlushFolder(std::u16string_view folder) { return dtm::FlushFolder(folder); }

FileVersion FileOperations::VersionOf(std::u16string_view name) { return dtm::VersionOf(name); }

std::optional<FileIdentity> FileOperations::IdentityOf(std::u16string_view path) { return dtm::IdentityOf(path); }
std::optional<unsigned long long> FileOperations::FileIndexOf(std::u16string_view path) {
    return dtm::FileIndexOf(path);
}

bool FileOperations::ListFolderNames(std::u16string_view folder,
                                     const std::function<void(std::u16string_view)>& each) {
    return dtm::ListFolderNames(folder, each);
}

void FileOperations::RemoveLeftoverTemporaries(std::u16string_view name) { dtm::RemoveLeftoverTemporaries(name); }

FileError FileOperations::ReadWholeFile(std::u16string_view name, std::u16string& units, std::size_t& bytes,
                                        unsigned long long maxBytes) {
    return dtm::ReadWholeFile(name, units, bytes, maxBytes);
}

FileOperations& SystemFileOperations() {
    // Built once, on the first call, even if several threads make it together; all callers then
    // share this object and with it one held folder.
    static FileOperations system;
    return system;
}

}  // namespace dtm
