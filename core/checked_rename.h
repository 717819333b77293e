// A shell rename whose outcome is read from the disk, not from the shell's
// answer: the shell can report success for an operation it aborted, and a
// rename on a network share can take effect while an error comes back.
#pragma once

#include <string_view>

#include "core/file_operations.h"

namespace dtm {

enum class RenameOutcome {
    kRenamed,     // the source is gone and the target is there
    kNotRenamed,  // the source is still there
    kUnclear,     // neither is there: the file went elsewhere
};

RenameOutcome RenameAndLook(FileOperations& files, std::u16string_view source, std::u16string_view target);

}  // namespace dtm
