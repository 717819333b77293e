// What the POSIX implementations share when they call the system: paths go
// to it as UTF-8, and a failed call reports errno's text.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "fileops/system_error_text.h"
#include "fileops/utf.h"

namespace dtm::posix {

inline std::string NativePath(std::u16string_view path) { return ToUtf8(path); }

inline int Fail(std::u16string& error) {
    error = SystemErrorText(errno);
    return 1;
}

}  // namespace dtm::posix
