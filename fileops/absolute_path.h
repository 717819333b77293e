// A path as the user typed it, made into the full path the passes work with:
// the form the shell hands a dropped file over in.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// The path resolved against the working folder, with "." and ".." gone from
// its folder part. The last component is kept as it is (a link stays the link).
std::u16string AbsolutePath(std::u16string_view path);

}  // namespace dtm
