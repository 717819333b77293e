/*
 * Packs header and paths into one memory block and sends it, so DropFiles returns only after the
 * window has handled the drop.
 */
#include "drop.h"

#include <shlobj.h>

#include <cstring>
#include <stdexcept>

namespace dtm::test {

void DropFiles(HWND window, const std::vector<std::u16string>& paths) {
    std::u16string list;
    for (const auto& p : paths) {
        list += p;
        list += u'\0';
    }
    // The second NUL ends the list: paths "a" and "b" take five units, a, NUL, b, NUL, NUL.
    list += u'\0';
    const SIZE_T bytes = sizeof(DROPFILES) + list.size() * sizeof(char16_t);
    // GHND zeroes the block, so the header fields not set below stay 0.
    const HGLOBAL memory = ::GlobalAlloc(GHND | GMEM_SHARE, bytes);
    if (!memory) throw std::runtime_error("GlobalAlloc");
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size() * sizeof(char16_t));
    ::GlobalUnlock(memory);
    // Ownership of the block passes to the window, which calls DragFinish.
    ::SendMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

}  // namespace dtm::test
