#include "fileops/case_folding.h"

#include <functional>

#include "fileops/path_rules.h"

namespace dtm {

// Most POSIX file systems tell letter cases apart: a name matches only itself.
bool SameFileName(std::u16string_view a, std::u16string_view b) { return path::SameSpelling(a, b); }

std::string FileNameKey(std::u16string_view name) {
    return std::string(reinterpret_cast<const char*>(name.data()), name.size() * sizeof(char16_t));
}

std::size_t FileNameHash(std::u16string_view name) { return std::hash<std::u16string_view>{}(name); }

}  // namespace dtm
