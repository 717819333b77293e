// The folder a rename of this thread went through last, held open: a pass
// renames many files in one folder, and through the handle a folder moved,
// or replaced by another or by a link, after its file was seen cannot send
// the rename, or the look at its outcome, elsewhere.
#pragma once

#include <string>
#include <string_view>

#include "fileops/posix/unique_fd.h"

namespace dtm::posix {

struct HeldFolder {
    std::u16string folder;  // as the paths spell it, up to and with its last delimiter
    UniqueFd fd;            // none when no folder is held
};

inline HeldFolder& Held() {
    thread_local HeldFolder held;
    return held;
}

// The held folder's handle when path's folder is spelt as the held one's,
// with name set to the path's own name; -1 otherwise.
inline int HeldFolderOf(std::u16string_view path, std::u16string_view& name) {
    const HeldFolder& held = Held();
    if (!held.fd || path.size() <= held.folder.size() || path.substr(0, held.folder.size()) != held.folder) return -1;
    name = path.substr(held.folder.size());
    if (name.find(u'/') != std::u16string_view::npos) return -1;
    return held.fd.get();
}

}  // namespace dtm::posix
