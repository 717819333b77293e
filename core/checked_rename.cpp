#include "core/checked_rename.h"

namespace dtm {

RenameOutcome RenameAndLook(FileOperations& files, std::u16string_view source, std::u16string_view target) {
    // Neither answer is taken at its word; the disk decides.
    files.ShellRename(PathPair(source, target));
    if (files.FindName(source) == 0) return RenameOutcome::kNotRenamed;
    return files.FindName(target) == 0 ? RenameOutcome::kRenamed : RenameOutcome::kUnclear;
}

}  // namespace dtm
