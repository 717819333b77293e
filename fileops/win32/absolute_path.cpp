#include "fileops/absolute_path.h"

#include <windows.h>

#include "fileops/win32/wide.h"

namespace dtm {

using win32::Wide;

std::u16string FullPath(std::u16string_view name) {
    const std::u16string target(name);
    const DWORD needed = ::GetFullPathNameW(Wide(target), 0, nullptr, nullptr);
    if (needed == 0) return target;
    std::u16string full(needed, u'\0');
    const DWORD length = ::GetFullPathNameW(Wide(target), needed, Wide(full), nullptr);
    if (length == 0 || length >= needed) return target;
    full.resize(length);
    return full;
}

std::u16string AbsolutePath(std::u16string_view path) {
    const std::u16string given(path);
    // Read at full length: a path cut short could name another, existing file.
    std::u16string full(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(Wide(given), static_cast<DWORD>(full.size()), Wide(full), nullptr);
        if (length == 0) return given;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

}  // namespace dtm
