#include "fileops/logged_folder.h"

namespace dtm {

std::optional<std::u16string> ReachableFolder(std::u16string_view logged) {
    // Ours: absolute, or an empty line of a damaged entry, which names nothing.
    if (logged.empty() || logged.front() == u'/') return std::u16string(logged);
    const bool driveZ = logged.size() >= 3 && (logged[0] == u'Z' || logged[0] == u'z') && logged[1] == u':' &&
                        logged[2] == u'\\';
    if (!driveZ) return std::nullopt;
    // A Windows name holds no '/', so every '\' is a separator.
    std::u16string folder(logged.substr(2));
    for (char16_t& c : folder) {
        if (c == u'\\') c = u'/';
    }
    return folder;
}

}  // namespace dtm
