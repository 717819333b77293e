#include "fileops/absolute_path.h"

#include <windows.h>

#include "fileops/win32/wide.h"

namespace dtm {

std::u16string AbsolutePath(std::u16string_view path) {
    const std::u16string given(path);
    // Read at full length: a path cut short could name another, existing file.
    std::u16string full(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(win32::Wide(given), static_cast<DWORD>(full.size()),
                                                win32::Wide(full), nullptr);
        if (length == 0) return given;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

}  // namespace dtm
