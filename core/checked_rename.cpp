#include "core/checked_rename.h"

#include "fileops/file_presence.h"
#include "fileops/system_error_text.h"

namespace dtm {

CheckedRename RenameAndLook(FileOperations& files, std::u16string_view source, std::u16string_view target,
                            UniqueName unique, const std::optional<FileIdentity>& seen,
                            std::optional<unsigned long long> index) {
    // The shell's answer is not taken at its word; the disk decides, asked
    // first about the name that only this file can be under.
    PathPair pair(source, target);
    if (seen) pair.Expect(*seen);
    const bool atomic = files.ShellRenameIsAtomic();
    // The file's index, read before a rename that is not atomic onto a
    // unique target, tells it under the target from another file there: one
    // look at the target then decides. From a unique source the names
    // decide without it, unless it was read already: only this file can
    // be under the source, so the source gone and the target there is this
    // file renamed.
    if (atomic) index.reset();
    else if (!index && unique == UniqueName::kTarget) index = files.FileIndexOf(source);
    const auto under = [&](std::u16string_view name) { return files.IsPresent(name); };
    // A rename that is not atomic may put the file in the place of another
    // one under the target (the Windows shell, told to confirm nothing), so
    // a target taken already is left alone, as a shell that refuses a taken
    // name leaves it: the old name a restore gives back, which another file
    // may have taken since, is looked for first. A unique target was looked
    // for as it was given (the rename pass), and with the file's index read
    // the look after tells this file there from another; without it, a
    // taken target would also look like this file renamed.
    if (!atomic && (unique == UniqueName::kSource || !index) && under(target)) {
        return {RenameOutcome::kNotRenamed, NameTakenCode(), OwnRefusal::kNone};
    }
    const FileAnswer answer = files.ShellRename(pair);
    const bool failed = answer.answer != 0;
    // An atomic rename that says it is done is done: the file was under its
    // target the moment it returned, and what happens to it after is
    // another program's doing, which no look could undo.
    if (atomic && !failed) return {RenameOutcome::kRenamed, 0, OwnRefusal::kNone};
    // What is under the target: this file, another one, or nothing the disk shows.
    enum class AtTarget { kUnknown, kThisFile, kOtherFile } atTarget = AtTarget::kUnknown;
    if (index) {
        if (const std::optional<unsigned long long> there = files.FileIndexOf(target)) {
            atTarget = *there == *index ? AtTarget::kThisFile : AtTarget::kOtherFile;
        }
        // A failure reported with the file under its target is looked at
        // further: a link of it may have been there all along.
        if (!failed && atTarget == AtTarget::kThisFile) return {RenameOutcome::kRenamed, 0, OwnRefusal::kNone};
    }
    // Another file under the target is not this one renamed.
    const auto underTarget = [&] { return atTarget != AtTarget::kOtherFile && under(target); };
    // An atomic rename that failed has left the file where it was, unless it
    // took effect while an error came back (a network share): one look
    // confirms it, and the other name matters only if it does not.
    const bool targetFirst = !atomic && unique == UniqueName::kTarget;
    RenameOutcome outcome = RenameOutcome::kUnclear;
    if (targetFirst) {
        if (underTarget()) {
            outcome = RenameOutcome::kRenamed;
        } else if (under(source)) {
            outcome = RenameOutcome::kNotRenamed;
        }
    } else {
        if (under(source)) {
            outcome = RenameOutcome::kNotRenamed;
        } else if (underTarget()) {
            outcome = RenameOutcome::kRenamed;
        }
    }
    return {outcome, answer.failure.code(), answer.failure.refusal()};
}

}  // namespace dtm
