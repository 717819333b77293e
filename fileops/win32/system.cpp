#include "fileops/system.h"

#include <windows.h>

#include <memory>
#include <string>

#include "fileops/decimal_text.h"
#include "fileops/win32/wide.h"

namespace dtm {

using win32::Wide;

ClockReading ReadSystemClock() {
    ClockReading reading;
    const std::time_t now = std::time(nullptr);
    // The C runtime's localtime reads TZ when it is set.
    if (const std::tm* local = std::localtime(&now)) reading.local = *local;
    reading.tick = ::GetTickCount();
    return reading;
}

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

std::u16string SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Ownership of buffer passes to us here.
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(buffer, &::LocalFree);
    if (length == 0 || buffer == nullptr) {
        return u"System error " + DecimalText(code);
    }
    std::u16string text = win32::FromWide(buffer, length);
    // The system's texts end in a period and CR LF; the reports supply their own.
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
    return text;
}

}  // namespace dtm
