// A folder as the rename log holds it, written by whichever build of the
// program logged it, made into the path this system reaches it by.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dtm {

// The folder as this system reaches it; none when it lies where this system
// cannot follow. A Windows build under Wine and a native one share a log,
// and each writes its own kind of path:
// - natively, "Z:\a\b\" is "/a/b/" (Wine's drive Z: is the root in its
//   default set-up); a folder on any other drive, or a network one, cannot
//   be followed;
// - on Windows under Wine, "/a/b/" is the Unix folder it names, as Wine
//   maps it to one of its drives; on Windows itself it stays as written.
// A folder of this system's own kind comes back as it is. The folder is put
// in path in place of what it held, so that a pass can add each file's name
// to a buffer it keeps; false, path then empty, for none.
bool ReachableFolderIn(std::u16string_view logged, std::u16string& path);
// The same as a value of its own.
inline std::optional<std::u16string> ReachableFolder(std::u16string_view logged) {
    std::u16string folder;
    if (!ReachableFolderIn(logged, folder)) return std::nullopt;
    return folder;
}

}  // namespace dtm
