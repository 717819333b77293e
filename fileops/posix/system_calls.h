// What the POSIX implementations share when they call the system: paths go
// to it as UTF-8, and a failed call reports errno.
#pragma once

#include <cerrno>
#include <cstddef>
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

// The same for one call, NUL-ended, in room of its own: an ordinary path
// on the stack, and only a long one on the heap, so that the calls a pass
// makes for each file allocate nothing.
class NativeName {
public:
    explicit NativeName(std::u16string_view path) {
        char* const start = path.size() <= kUnits ? small_ : (large_.resize(3 * path.size() + 1), large_.data());
        char* end = ToUtf8ExactlyAt(path, start);
        if (!end) end = start;
        *end = '\0';
        text_ = start;
        empty_ = end == start;
    }
    NativeName(const NativeName&) = delete;
    NativeName& operator=(const NativeName&) = delete;

    const char* c_str() const noexcept { return text_; }
    bool empty() const noexcept { return empty_; }

private:
    static constexpr std::size_t kUnits = 1365;  // three bytes a unit, 4 KiB in all
    char small_[3 * kUnits + 1];
    std::string large_;
    const char* text_;
    bool empty_;
};

// The failure of the call just made, with its errno.
inline FileError Failure(FileOperation operation, std::u16string_view path) { return FileError(operation, path, errno); }

}  // namespace dtm::posix
