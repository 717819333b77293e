#include "core/checked_rename.h"

#include "fileops/file_presence.h"

namespace dtm {

CheckedRename RenameAndLook(FileOperations& files, std::u16string_view source, std::u16string_view target,
                            UniqueName unique, const std::optional<FileIdentity>& seen) {
    // The shell's answer is not taken at its word; the disk decides, asked
    // first about the name that only this file can be under.
    PathPair pair(source, target);
    if (seen) pair.Expect(*seen);
    const FileAnswer answer = files.ShellRename(pair);
    const bool failed = answer.answer != 0;
    const bool atomic = files.ShellRenameIsAtomic();
    // An atomic rename that says it is done is done: the file was under its
    // target the moment it returned, and what happens to it after is
    // another program's doing, which no look could undo.
    if (atomic && !failed) return {RenameOutcome::kRenamed, 0, OwnRefusal::kNone};
    const auto under = [&](std::u16string_view name) { return files.IsPresent(name); };
    // An atomic rename that failed has left the file where it was, unless it
    // took effect while an error came back (a network share): one look
    // confirms it, and the other name matters only if it does not.
    const bool targetFirst = !atomic && unique == UniqueName::kTarget;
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
    return {outcome, answer.failure.code(), answer.failure.refusal()};
}

}  // namespace dtm
