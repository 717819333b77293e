#include "core/checked_rename.h"

#include "fileops/file_presence.h"

namespace dtm {

CheckedRename RenameAndLook(FileOperations& files, std::u16string_view source, std::u16string_view target,
                            UniqueName unique, const std::optional<FileIdentity>& seen) {
    // Neither answer is taken at its word; the disk decides, asked first
    // about the name that only this file can be under.
    PathPair pair(source, target);
    if (seen) pair.Expect(*seen);
    const bool failed = files.ShellRename(pair) != 0;
    std::u16string reason = failed ? files.FailureText() : std::u16string();
    const unsigned long code = failed ? files.FailureCode() : 0;
    const auto under = [&](std::u16string_view name) { return files.IsPresent(name); };
    // An atomic rename has put the file under its target when it says so,
    // and left it where it was when it says not: one look confirms either,
    // and the other name matters only if it does not.
    const bool targetFirst = files.ShellRenameIsAtomic() ? !failed : unique == UniqueName::kTarget;
    RenameOutcome outcome = RenameOutcome::kUnclear;
    if (targetFirst) {
        if (under(target)) {
            outcome = RenameOutcome::kRenamed;
        } else if (under(source)) {
            outcome = RenameOutcome::kNotRenamed;
        }
    } else {
        if (under(source)) {
            outcome = RenameOutcome::kNotRenamed;
        } else if (under(target)) {
            outcome = RenameOutcome::kRenamed;
        }
    }
    return {outcome, std::move(reason), code};
}

}  // namespace dtm
