/*
 * Compares and indexes file names without regard to case through Windows' own rules. The hash is
 * taken from the key, so names with equal keys hash alike.
 */
#include "fileops/case_folding.h"

#include <windows.h>

#include "fileops/win32/wide.h"

namespace dtm {

using win32::Wide;

bool SameFileName(std::u16string_view a, std::u16string_view b) {
    return ::CompareStringOrdinal(Wide(a.data()), static_cast<int>(a.size()), Wide(b.data()), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

std::string FileNameKey(std::u16string_view name) {
    // The invariant upper-casing that the ordinal comparison without case uses.
    std::u16string upper(name);
    if (!upper.empty()) {
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, Wide(name.data()), static_cast<int>(name.size()),
                        Wide(upper), static_cast<int>(upper.size()), nullptr, nullptr, 0);
    }
    // The key is the raw bytes of the upper-cased units, two a unit and not readable text: a.txt
    // gives ten bytes.
    return std::string(reinterpret_cast<const char*>(upper.data()), upper.size() * sizeof(char16_t));
}

std::size_t FileNameHash(std::u16string_view name) { return std::hash<std::string>{}(FileNameKey(name)); }

}  // namespace dtm
