// Whole numbers written out as the program's UTF-16 text.
#pragma once

#include <charconv>
#include <concepts>
#include <string>

namespace dtm {

// Decimal digits, led by '-' for a negative number; no padding, no grouping.
template <std::integral Number>
std::u16string DecimalText(Number n) {
    char digits[24];  // 20 digits and a sign cover 64 bits
    char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::u16string(digits, end);
}

}  // namespace dtm
