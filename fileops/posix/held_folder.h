// What a HeldFolder holds here: the folder's handle, and its spelling.
#pragma once

#include <string>
#include <string_view>

#include "fileops/held_folder.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

struct HeldFolder::State {
    std::u16string folder;  // as the paths spell it, up to and with its last delimiter
    posix::UniqueFd fd;     // none when no folder is held
};

namespace posix {

// The held folder's handle when path's folder is spelt as the held one's,
// with name set to the path's own name; -1 otherwise.
inline int HeldFolderOf(const HeldFolder& folder, std::u16string_view path, std::u16string_view& name) {
    const HeldFolder::State* held = folder.state();
    if (!held || !held->fd) return -1;
    if (path.size() <= held->folder.size() || path.substr(0, held->folder.size()) != held->folder) return -1;
    name = path.substr(held->folder.size());
    if (name.find(u'/') != std::u16string_view::npos) return -1;
    return held->fd.get();
}

}  // namespace posix
}  // namespace dtm
