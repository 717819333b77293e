#include "fileops/case_folding.h"

#include <windows.h>

#include "fileops/win32/wide.h"

namespace dtm {

using win32::Wide;

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE,
                            Wide(a.data()), static_cast<int>(a.size()), Wide(b.data()), static_cast<int>(b.size())) ==
           CSTR_EQUAL;
}

std::string TextKey(std::u16string_view text) {
    // Strings the comparison calls equal are those with equal sort keys.
    const wchar_t* units = Wide(text.data());
    const int length = static_cast<int>(text.size());
    const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    std::string key(static_cast<std::size_t>(4 * length + 16), '\0');
    int size = ::LCMapStringW(LOCALE_USER_DEFAULT, flags, units, length, reinterpret_cast<wchar_t*>(key.data()),
                              static_cast<int>(key.size()));
    if (size == 0) {
        size = ::LCMapStringW(LOCALE_USER_DEFAULT, flags, units, length, nullptr, 0);
        key.assign(static_cast<std::size_t>(size), '\0');
        size = ::LCMapStringW(LOCALE_USER_DEFAULT, flags, units, length, reinterpret_cast<wchar_t*>(key.data()), size);
    }
    key.resize(static_cast<std::size_t>(size));  // a byte count, for sort keys
    return key;
}

}  // namespace dtm
