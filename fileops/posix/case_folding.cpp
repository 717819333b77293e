#include "fileops/case_folding.h"

#include "fileops/path_rules.h"
#include "fileops/unit_words.h"

namespace dtm {

// Most POSIX file systems tell letter cases apart: a name matches only itself.
bool SameFileName(std::u16string_view a, std::u16string_view b) { return path::SameSpelling(a, b); }

std::string FileNameKey(std::u16string_view name) {
    return std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char16_t));
}

// Every entry's new name is hashed when the log is loaded, and again when it
// is looked up or taken out.
std::size_t FileNameHash(std::u16string_view name) { return static_cast<std::size_t>(words::Hash(name)); }

}  // namespace dtm
