// Making the names in a folder durable. A new file, a rename and a removal
// are on the disk only once their folder is: flushing the file itself
// carries its bytes, not its name.
#pragma once

#include <string_view>

#include "fileops/file_error.h"

namespace dtm {

// Waits until every name made, changed or removed in the folder is on the
// disk.
FileError FlushFolder(std::u16string_view folder);

}  // namespace dtm
