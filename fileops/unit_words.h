// UTF-16 text read four units at a time, as one 64-bit word: the scans a
// pass makes over every path pass over a word that holds nothing they look
// for with a few instructions. A lane is one unit, whatever the byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace dtm::words {

inline constexpr std::uint64_t kEveryUnit = 0x0001000100010001ULL;
inline constexpr std::uint64_t kUnitTops = 0x8000800080008000ULL;

// The four units from at.
inline std::uint64_t At(const char16_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Whether a unit of the word is below bound (at most 0x8000): a unit below
// it borrows when bound is taken from it. Exact: a borrow never starts in a
// unit that is not below bound.
inline bool HoldsUnitBelow(std::uint64_t word, char16_t bound) {
    return ((word - kEveryUnit * bound) & ~word & kUnitTops) != 0;
}

// Whether a unit of the word is unit: a zero unit of word ^ unit.
inline bool HoldsUnit(std::uint64_t word, char16_t unit) { return HoldsUnitBelow(word ^ (kEveryUnit * unit), 1); }

// Where in text a unit below bound may first be: the start of the first word
// of four that holds one, or of the last units, fewer than four; a search
// for such units need start no earlier.
inline std::size_t SkipUnitsNotBelow(std::u16string_view text, char16_t bound) {
    std::size_t at = 0;
    while (at + 4 <= text.size() && !HoldsUnitBelow(At(text.data() + at), bound)) at += 4;
    return at;
}

// A hash of the text, four units a step, the sum stirred once at the end
// (murmur's finish): for the indexes a pass fills with every name or path.
// Within one run of the program equal texts hash alike.
inline std::uint64_t Hash(std::u16string_view text) {
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ text.size();
    std::size_t at = 0;
    for (; at + 4 <= text.size(); at += 4) {
        hash = (hash ^ At(text.data() + at)) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    // The last units, fewer than four.
    std::uint64_t last = 0;
    for (int shift = 0; at < text.size(); ++at, shift += 16) last |= std::uint64_t{text[at]} << shift;
    hash = (hash ^ last) * 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return hash;
}

}  // namespace dtm::words
