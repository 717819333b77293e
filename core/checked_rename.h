// A shell rename whose outcome is read from the disk, not from the shell's
// answer: the shell can report success for an operation it aborted, and a
// rename on a network share can take effect while an error comes back. An
// atomic rename's success is the system's own word and needs no look.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/file_operations.h"

namespace dtm {

enum class RenameOutcome {
    kRenamed,     // the file is under the name it was given
    kNotRenamed,  // the file is still under the name it had
    kUnclear,     // neither is there: the file went elsewhere
};

// Which of the two names no other file can take meanwhile, and so tells
// where the file is: the stamped name, a rename's target or a restore's
// source. The other name may be taken again by someone else at any moment
// (a program that writes its file again as soon as it is gone).
enum class UniqueName { kTarget, kSource };

struct CheckedRename {
    RenameOutcome outcome;
    unsigned long code = 0;  // the system's code for a failed rename; may be 0
    OwnRefusal refusal = OwnRefusal::kNone;  // or the program's own refusal
};

// seen: the file the source path named when its row was taken; where given,
// only that file is renamed. index: the source's file index where it was
// read moments before (see FileOperations::FileIndexOf); a rename that is
// not atomic onto a unique target reads it otherwise. A file put under the
// path since then is not taken for this one: its rename is unclear. Where
// the rename is not atomic, a target that another file is under already is
// never renamed onto (kNotRenamed).
CheckedRename RenameAndLook(FileOperations& files, std::u16string_view source, std::u16string_view target,
                            UniqueName unique, const std::optional<FileIdentity>& seen = std::nullopt,
                            std::optional<unsigned long long> index = std::nullopt);

}  // namespace dtm
