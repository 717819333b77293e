// What the POSIX implementations share when they call the system: paths go
// to it as UTF-8, and a failed call reports errno.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "fileops/file_error.h"
#include "fileops/utf.h"

namespace dtm::posix {

// A path the system's bytes cannot spell exactly (an unpaired surrogate)
// becomes the empty path, which names no file: never a look-alike.
inline std::string NativePath(std::u16string_view path) {
    std::string bytes;
    if (!ToUtf8Exactly(path, bytes)) bytes.clear();
    return bytes;
}

// The same, into a buffer the caller keeps from one path to the next: the
// calls a pass makes for each file then allocate nothing.
inline const std::string& NativePathIn(std::u16string_view path, std::string& bytes) {
    if (!ToUtf8Exactly(path, bytes)) bytes.clear();
    return bytes;
}

// The failure of the call just made, with its errno.
inline FileError Failure(FileOperation operation, std::u16string_view path) { return FileError(operation, path, errno); }

}  // namespace dtm::posix
