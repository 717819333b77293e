#include "fileops/case_folding.h"

#include <cstdint>

#include "fileops/path_rules.h"
#include "fileops/unit_words.h"

namespace dtm {

// Most POSIX file systems tell letter cases apart: a name matches only itself.
bool SameFileName(std::u16string_view a, std::u16string_view b) { return path::SameSpelling(a, b); }

std::string FileNameKey(std::u16string_view name) {
    return std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char16_t));
}

std::size_t FileNameHash(std::u16string_view name) {
    // Every entry's new name is hashed when the log is loaded, and again when
    // it is looked up or taken out: four units go in at a time, and the sum
    // is stirred once at the end (murmur's finish), not after every byte.
    std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ name.size();
    std::size_t at = 0;
    for (; at + 4 <= name.size(); at += 4) {
        hash = (hash ^ words::At(name.data() + at)) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    // The last units, fewer than four.
    std::uint64_t last = 0;
    for (int shift = 0; at < name.size(); ++at, shift += 16) last |= std::uint64_t{name[at]} << shift;
    hash = (hash ^ last) * 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    return static_cast<std::size_t>(hash);
}

}  // namespace dtm
