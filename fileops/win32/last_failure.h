// Why the last probe or rename of this thread failed, kept until asked for:
// the checks made after a failure would overwrite the last error.
#pragma once

#include <string>

#include "fileops/system_error_text.h"

namespace dtm::win32 {

inline std::u16string& LastFailure() {
    thread_local std::u16string text;
    return text;
}

inline void NoteFailure(unsigned long code) { LastFailure() = code == 0 ? std::u16string() : SystemErrorText(code); }

}  // namespace dtm::win32
