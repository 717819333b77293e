// The file layer of a preview: every question is answered from the disk,
// and nothing on the disk is changed. Renames and deletes succeed on paper
// when the disk (as the renames before them left it) would let them, and
// later questions see them; the log's writes and flushes succeed and write
// nothing. A pass run over it says what it would do, by the same rules.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/file_operations.h"

namespace dtm {

class PaperFiles final : public FileOperations {
public:
    FileAnswer FileIsPresent(std::u16string_view name) override;
    // A rename refused on paper has no words of the system's.
    FileAnswer ShellRename(const PathPair& pair) override;
    FileAnswer ShellDelete(const PathPair& pair) override;
    FileError OpenAppending(AppendingFile& file, std::u16string_view name) override;
    FileError Append(AppendingFile& file, std::string_view bytes) override;
    FileError Flush(AppendingFile& file) override;
    FileError TruncateTo(AppendingFile& file, unsigned long long size) override;
    FileError ReplaceFileContent(std::u16string_view name, const ContentWriter& content) override;
    FileError CreateNewFile(std::u16string_view name, std::string_view bytes) override;
    FileError FlushFolder(std::u16string_view folder) override;
    void RemoveLeftoverTemporaries(std::u16string_view name) override;

private:
    // The paths the renames on paper changed, by the file system's key of
    // their text: whether a file is under each now.
    std::unordered_map<std::string, bool> changed_;
};

}  // namespace dtm
