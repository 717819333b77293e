// An open file as the classes of shared headers hold it: a descriptor on
// POSIX, a HANDLE on Windows, both kept as an integer with -1 for none
// (INVALID_HANDLE_VALUE is -1 too), so that those headers need no system
// header. Each platform's code closes it and reads it back as its own type.
#pragma once

#include <cstdint>

#include "fileops/unique_handle.h"

namespace dtm {

struct FileHandleTraits {
    using Type = std::intptr_t;
    static constexpr Type Invalid() noexcept { return -1; }
    static bool Close(Type handle) noexcept;
};

using UniqueFileHandle = UniqueHandle<FileHandleTraits>;

}  // namespace dtm
