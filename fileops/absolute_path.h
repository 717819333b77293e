// Paths resolved against the working folder.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// The name resolved against the working folder.
std::u16string FullPath(std::u16string_view name);

// A path as the user typed it, made into the full path the passes work with:
// the form the shell hands a dropped file over in. The path is resolved
// against the working folder, with "." and ".." gone from its folder part.
// The last component is kept as it is (a link stays the link). Empty when
// a folder on the way has a name the text cannot spell exactly (bytes that
// are not UTF-8, on POSIX).
std::u16string AbsolutePath(std::u16string_view path);

}  // namespace dtm
