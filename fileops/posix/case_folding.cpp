#include "fileops/case_folding.h"

#include <locale.h>
#include <wctype.h>

namespace dtm {
namespace {

// The C library's Unicode case tables, from a UTF-8 locale of its own so the
// process locale does not matter.
locale_t UnicodeLocale() {
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return l ? l : ::newlocale(LC_CTYPE_MASK, "C", nullptr);
    }();
    return locale;
}

// Simple case folding: one code point to one code point.
char32_t Fold(char32_t c) {
    if (c < 0x80) return c >= U'A' && c <= U'Z' ? c + 32 : c;  // the common case, without the tables
    const locale_t locale = UnicodeLocale();
    return static_cast<char32_t>(::towlower_l(::towupper_l(static_cast<wint_t>(c), locale), locale));
}

// Reads one code point; an unpaired surrogate stands for itself.
char32_t Next(std::u16string_view text, std::size_t& i) {
    const char16_t u = text[i++];
    if (u >= 0xD800 && u < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return u;
}

}  // namespace

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (Fold(Next(a, i)) != Fold(Next(b, j))) return false;
    }
    return i == a.size() && j == b.size();
}

// Most POSIX file systems tell letter cases apart: a name matches only itself.
bool SameFileName(std::u16string_view a, std::u16string_view b) { return a == b; }

std::string FileNameKey(std::u16string_view name) {
    return std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char16_t));
}

std::size_t FileNameHash(std::u16string_view name) { return std::hash<std::u16string_view>{}(name); }

}  // namespace dtm
