// The names a folder holds, read in one listing of it.
#pragma once

#include <functional>
#include <string_view>

namespace dtm {

// Calls each with the name of every entry of folder (whose path ends with
// its delimiter, or is empty for the working folder), "." and ".." left
// out; false when the folder cannot be listed. Where a look for a name that
// is not there reads the whole folder (Wine's case-insensitive look-up),
// one listing costs about as much as a few tens of such looks.
bool ListFolderNames(std::u16string_view folder, const std::function<void(std::u16string_view)>& each);

}  // namespace dtm
