#include "fileops/logged_folder.h"

namespace dtm {

bool ReachableFolderIn(std::u16string_view logged, std::u16string& path) {
    // Ours: absolute, or an empty line of a damaged entry, which names nothing.
    if (logged.empty() || logged.front() == u'/') {
        path.assign(logged);
        return true;
    }
    const bool driveZ = logged.size() >= 3 && (logged[0] == u'Z' || logged[0] == u'z') && logged[1] == u':' &&
                        logged[2] == u'\\';
    if (!driveZ) {
        path.clear();
        return false;
    }
    // A Windows name holds no '/', so every '\' is a separator.
    path.assign(logged.substr(2));
    for (char16_t& c : path) {
        if (c == u'\\') c = u'/';
    }
    return true;
}

}  // namespace dtm
