// What the POSIX implementations share when they call the system: paths go
// to it as UTF-8, and a failed call reports errno's text.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "fileops/system_error_text.h"
#include "fileops/utf.h"

namespace dtm::posix {

// A path the system's bytes cannot spell exactly (an unpaired surrogate)
// becomes the empty path, which names no file: never a look-alike.
inline std::string NativePath(std::u16string_view path) {
    std::string bytes;
    if (!ToUtf8Exactly(path, bytes)) bytes.clear();
    return bytes;
}

inline int Fail(std::u16string& error) {
    error = SystemErrorText(errno);
    return 1;
}

}  // namespace dtm::posix
