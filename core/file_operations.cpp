#include "core/file_operations.h"

#include "fileops/file_presence.h"
#include "fileops/folder_flush.h"

namespace dtm {

int FileOperations::IsLocked(std::u16string_view path) { return dtm::IsLocked(path); }

int FileOperations::FileIsPresent(std::u16string_view name) { return dtm::FileIsPresent(name); }

int FileOperations::ShellRename(const PathPair& pair) { return dtm::ShellRename(pair); }

bool FileOperations::ShellRenameSuccessIsCertain() { return dtm::ShellRenameSuccessIsCertain(); }

int FileOperations::ShellDelete(const PathPair& pair) { return dtm::ShellDelete(pair); }

int FileOperations::OpenAppending(AppendingFile& file, std::u16string_view name, std::u16string& error) {
    return file.Open(name, error);
}

int FileOperations::Append(AppendingFile& file, std::string_view bytes, std::u16string& error) {
    return file.Append(bytes, error);
}

int FileOperations::Flush(AppendingFile& file, std::u16string& error) { return file.Flush(error); }

int FileOperations::TruncateTo(AppendingFile& file, unsigned long long size, std::u16string& error) {
    return file.TruncateTo(size, error);
}

int FileOperations::ReplaceFileContent(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    return dtm::ReplaceFileContent(name, bytes, error);
}

int FileOperations::CreateNewFile(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    return dtm::CreateNewFile(name, bytes, error);
}

int FileOperations::FlushFolder(std::u16string_view folder, std::u16string& error) {
    return dtm::FlushFolder(folder, error);
}

FileVersion FileOperations::VersionOf(std::u16string_view name) { return dtm::VersionOf(name); }

FileOperations& SystemFileOperations() {
    static FileOperations system;
    return system;
}

}  // namespace dtm
