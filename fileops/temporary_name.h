// The names of the temporary files that replace the program's own files.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace dtm {

// name, a dot, 16 random hexadecimal digits and ".tmp": beside the file,
// under a name no one can guess and take first.
inline std::u16string TemporaryNameFor(std::u16string_view name) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    unsigned long long bits = random();
    std::u16string digits(16, u'0');
    for (auto at = digits.rbegin(); at != digits.rend(); ++at, bits >>= 4) at[0] = u"0123456789abcdef"[bits & 15];
    return std::u16string(name) + u"." + digits + u".tmp";
}

}  // namespace dtm
