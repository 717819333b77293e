// A file held open as another program holds it, for as long as the handle
// lives: what makes the lock probe, a read or a rename fail for real.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm::test {

// The handle is invalid when the file cannot be opened.
inline win32::UniqueFile HoldOpen(std::u16string_view path, DWORD access, DWORD sharing) {
    const std::u16string target(path);
    return win32::UniqueFile(::CreateFileW(win32::Wide(target), access, sharing, nullptr, OPEN_EXISTING,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Open for writing, reading and writing shared, as an editor or a copying
// program might have it.
inline win32::UniqueFile HoldForWriting(std::u16string_view path) {
    return HoldOpen(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
}

}  // namespace dtm::test
