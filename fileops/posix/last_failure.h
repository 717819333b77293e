// Why the last probe or rename of this thread failed, kept until asked for:
// the checks made after a failure would overwrite errno.
#pragma once

#include <string>

#include "fileops/system_error_text.h"

namespace dtm::posix {

inline std::u16string& LastFailure() {
    thread_local std::u16string text;
    return text;
}

inline void NoteFailure(int code) { LastFailure() = code == 0 ? std::u16string() : SystemErrorText(code); }

}  // namespace dtm::posix
