// Why the last probe or rename of this thread failed, kept until asked for:
// the checks made after a failure would overwrite errno.
#pragma once

#include "fileops/system_error_text.h"

namespace dtm::posix {

// The system's code (0 when it did not say).
inline unsigned long& LastFailure() {
    thread_local unsigned long code = 0;
    return code;
}

inline OwnRefusal& LastRefusal() {
    thread_local OwnRefusal refusal = OwnRefusal::kNone;
    return refusal;
}

inline void NoteFailure(int code) {
    LastFailure() = static_cast<unsigned long>(code);
    LastRefusal() = OwnRefusal::kNone;
}
// A refusal of the program's own, which has no code.
inline void NoteRefusal(OwnRefusal refusal) {
    LastFailure() = 0;
    LastRefusal() = refusal;
}

}  // namespace dtm::posix
