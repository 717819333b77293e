// Integers written as text in the settings file.
#pragma once

#include <optional>
#include <string_view>

namespace dtm {

// A 32-bit integer: leading blanks, an optional sign, then decimal digits, or
// hexadecimal digits after '$' or 'x' (either case). Hexadecimal takes all 32
// bits, so $FFFFFFFF is -1. Anything else, trailing characters included, is
// no integer.
std::optional<int> ParseInteger(std::u16string_view text);

// A settings value: a text longer than two characters that starts with "0x"
// (either case) has that prefix read as '$'. Gives fallback for no integer.
int SettingToInteger(std::u16string_view text, int fallback);

}  // namespace dtm
