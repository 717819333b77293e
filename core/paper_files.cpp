#include "core/paper_files.h"

#include "fileops/case_folding.h"

namespace dtm {

int PaperFiles::FileIsPresent(std::u16string_view name) {
    const auto found = changed_.find(FileNameKey(name));
    if (found == changed_.end()) return FileOperations::FileIsPresent(name);
    return found->second ? 0 : 1;
}

int PaperFiles::ShellRename(const PathPair& pair) {
    const std::u16string_view from = pair.FromPath();
    const std::u16string_view to = pair.ToPath();
    failed_ = !IsPresent(from) || IsPresent(to);
    if (failed_) return 1;
    changed_[FileNameKey(from)] = false;
    changed_[FileNameKey(to)] = true;
    return 0;
}

int PaperFiles::ShellDelete(const PathPair& pair) {
    changed_[FileNameKey(pair.FromPath())] = false;
    return 0;
}

FileError PaperFiles::OpenAppending(AppendingFile&, std::u16string_view) { return {}; }
FileError PaperFiles::Append(AppendingFile&, std::string_view) { return {}; }
FileError PaperFiles::Flush(AppendingFile&) { return {}; }
FileError PaperFiles::TruncateTo(AppendingFile&, unsigned long long) { return {}; }
FileError PaperFiles::ReplaceFileContent(std::u16string_view, const ContentWriter&) { return {}; }
FileError PaperFiles::CreateNewFile(std::u16string_view, std::string_view) { return {}; }
FileError PaperFiles::FlushFolder(std::u16string_view) { return {}; }

std::u16string PaperFiles::FailureText() { return failed_ ? std::u16string() : FileOperations::FailureText(); }
unsigned long PaperFiles::FailureCode() { return failed_ ? 0 : FileOperations::FailureCode(); }
OwnRefusal PaperFiles::FailureRefusal() { return failed_ ? OwnRefusal::kNone : FileOperations::FailureRefusal(); }

}  // namespace dtm
