// Why the last probe or rename of this thread failed, kept until asked for:
// the checks made after a failure would overwrite errno.
#pragma once

namespace dtm::posix {

// The system's code (0 when it did not say).
inline unsigned long& LastFailure() {
    thread_local unsigned long code = 0;
    return code;
}

inline void NoteFailure(int code) { LastFailure() = static_cast<unsigned long>(code); }

}  // namespace dtm::posix
