// Whether a file is there, and whether it can be had for writing.
#pragma once

#include <string_view>

namespace dtm {

// 1 when the file cannot be opened for reading and writing (locked by another
// program, read-only, access denied, missing); the probe closes it at once.
int IsLocked(std::u16string_view path);

// 0 when the name is in its folder, as a directory search would find it
// (relative names use the working folder).
int FindName(std::u16string_view name);

// True for an existing file (a link to one included); false for a folder or a missing path.
bool FileExists(std::u16string_view path);

}  // namespace dtm
