/*
 * Reads a 32-bit integer from text, decimal or, after $ or x, hexadecimal; text that is not a
 * number to its very end gives nothing. SettingToInteger turns a leading 0x into $ first and puts
 * the caller's fallback in place of nothing.
 */
#include "core/int_text.h"

#include <cstdint>
#include <string>

namespace dtm {
namespace {

int DigitValue(char16_t c, int base) {
    // 99 is above either base, so a character that is no digit fails the same test as an a in
    // decimal.
    int value = 99;
    if (c >= u'0' && c <= u'9') value = c - u'0';
    else if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
    return value < base ? value : -1;
}

}  // namespace

std::optional<int> ParseInteger(std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF gives -1; decimal keeps to int's range.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked at each digit, so the next multiplication cannot overflow 64 bits however long
        // the text.
        if (value > limit) return std::nullopt;
    }
    // For -5, 0 - 5 wraps and its low 32 bits, 0xFFFFFFFB, read as -5; negating unsigned also
    // covers -2147483648.
    const auto bits = static_cast<std::uint32_t>(negative ? (0 - value) : value);
    return static_cast<int>(static_cast<std::int32_t>(bits));
}

int SettingToInteger(std::u16string_view text, int fallback) {
    std::u16string adjusted(text);
    // Only a 0x at the very start counts: -0x10 stays as it is, fails at its x and gives the
    // fallback.
    if (adjusted.size() > 2 && adjusted[0] == u'0' && (adjusted[1] == u'x' || adjusted[1] == u'X')) {
        adjusted.replace(0, 2, u"$");
    }
    return ParseInteger(adjusted).value_or(fallback);
}

}  // namespace dtm
