/*
 * Lays a map of changed paths over the disk: a path in changed_ is answered from there, any other
 * by the base class. The operations that would write, flush or clean up report success or do
 * nothing, so a pass runs its usual course.
 */
#include "core/paper_files.h"

#include "fileops/case_folding.h"

namespace dtm {

FileAnswer PaperFiles::FileIsPresent(std::u16string_view name) {
    const auto found = changed_.find(FileNameKey(name));
    if (found == changed_.end()) return FileOperations::FileIsPresent(name);
    return {found->second ? 0 : 1, {}};
}

FileAnswer PaperFiles::ShellRename(const PathPair& pair) {
    const std::u16string_view from = pair.FromPath();
    const std::u16string_view to = pair.ToPath();
    if (!IsPresent(from) || IsPresent(to)) return {1, {}};
    // Both ends are recorded: once a.txt has become b.txt, a later rename to a.txt can succeed and
    // one to b.txt is refused, though the disk still shows the reverse.
    changed_[FileNameKey(from)] = false;
    changed_[FileNameKey(to)] = true;
    return {};
}

FileAnswer PaperFiles::ShellDelete(const PathPair& pair) {
    changed_[FileNameKey(pair.FromPath())] = false;
    return {};
}

FileError PaperFiles::OpenAppending(AppendingFile&, std::u16string_view) { return {}; }
FileError PaperFiles::Append(AppendingFile&, std::string_view) { return {}; }
FileError PaperFiles::Flush(AppendingFile&) { return {}; }
FileError PaperFiles::TruncateTo(AppendingFile&, unsigned long long) { return {}; }
FileError PaperFiles::ReplaceFileContent(std::u16string_view, const ContentWriter&) { return {}; }
FileError PaperFiles::CreateNewFile(std::u16string_view, std::string_view) { return {}; }
FileError PaperFiles::FlushFolder(std::u16string_view) { return {}; }
void PaperFiles::RemoveLeftoverTemporaries(std::u16string_view) {}

}  // namespace dtm
