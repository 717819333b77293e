// The names of the temporary files that replace the program's own files.
#pragma once

#include <random>
#include <string>
#include <string_view>

namespace dtm {

// name, a dot, 16 random hexadecimal digits and ".tmp": beside the file,
// under a name no one can guess and take first.
inline std::u16string TemporaryNameFor(std::u16string_view name) {
    // Made once a rewrite of the log: the system's randomness each time.
    std::random_device random;
    unsigned long long bits = (static_cast<unsigned long long>(random()) << 32) | random();
    std::u16string digits(16, u'0');
    for (auto at = digits.rbegin(); at != digits.rend(); ++at, bits >>= 4) at[0] = u"0123456789abcdef"[bits & 15];
    return std::u16string(name) + u"." + digits + u".tmp";
}

// Whether found is a name TemporaryNameFor gives for name, to the letter:
// only those are the program's own; a user's file that merely looks alike
// ("name.my notes.tmp") is not. For names as the system spells them, in
// UTF-16 or in bytes.
template <typename Char>
bool IsTemporaryNameFor(std::basic_string_view<Char> found, std::basic_string_view<Char> name) {
    constexpr std::size_t kDigits = 16;
    constexpr std::size_t kSuffix = 4;  // ".tmp"
    if (found.size() != name.size() + 1 + kDigits + kSuffix || found.substr(0, name.size()) != name) return false;
    const auto is = [](Char c, char ascii) { return c == static_cast<Char>(ascii); };
    const std::size_t dot = name.size();
    for (std::size_t i = dot + 1; i < dot + 1 + kDigits; ++i) {
        const Char c = found[i];
        if (!(c >= static_cast<Char>('0') && c <= static_cast<Char>('9')) &&
            !(c >= static_cast<Char>('a') && c <= static_cast<Char>('f'))) {
            return false;
        }
    }
    const std::size_t tail = dot + 1 + kDigits;
    return is(found[dot], '.') && is(found[tail], '.') && is(found[tail + 1], 't') && is(found[tail + 2], 'm') &&
           is(found[tail + 3], 'p');
}

}  // namespace dtm
