// The window's words for a notice: its texts exactly as the user sees them.
#pragma once

#include <string>
#include <string_view>

#include "core/notice.h"
#include "fileops/file_error.h"

namespace dtm {

std::u16string WindowText(const Notice& notice);

// The window's words for why a file operation failed: the program's own
// refusal (another user's named by owner), or the system's text for the
// code, asked for here, as the notice is shown.
std::u16string FailureText(unsigned long code, OwnRefusal refusal, std::u16string_view owner);
inline std::u16string FailureText(const FileError& error) {
    return FailureText(error.code(), error.refusal(), error.owner());
}

}  // namespace dtm
