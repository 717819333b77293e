/*
 * Asks live controls for their text, reading into a UTF-16 buffer that is then trimmed to the
 * length reported.
 */
#include "control_text.h"

#include <commctrl.h>

#include "fileops/win32/wide.h"

namespace dtm::test {

using win32::Wide;

std::u16string WindowText(HWND window) {
    // One unit more than the length, for the NUL GetWindowTextW writes; the resize drops it.
    std::u16string text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, Wide(text), static_cast<int>(text.size()))));
    return text;
}

std::u16string ListViewText(HWND list, int row, int column) {
    // LVM_GETITEMTEXT cuts to the buffer it is given: grow until the text fits.
    std::u16string text(MAX_PATH, u'\0');
    for (;;) {
        LVITEMW item{};
        item.iSubItem = column;
        item.pszText = Wide(text);
        item.cchTextMax = static_cast<int>(text.size());
        const auto length = static_cast<std::size_t>(
            ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
        // A length of size - 1 may be a cut text, so it counts as not fitting: with 260 units, 258
        // is returned, while 259 tries again with 520.
        if (length + 1 < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(text.size() * 2);
    }
}

}  // namespace dtm::test
