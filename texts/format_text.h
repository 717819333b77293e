// A text's pattern filled with its values.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace dtm {

// Fills each "%s" of the pattern with the next argument, in order.
std::u16string FormatText(std::u16string_view pattern, std::initializer_list<std::u16string_view> args);

}  // namespace dtm
