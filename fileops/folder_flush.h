// Making the names in a folder durable. A new file, a rename and a removal
// are on the disk only once their folder is: flushing the file itself
// carries its bytes, not its name.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// Waits until every name made, changed or removed in the folder is on the
// disk. Returns 0, or 1 with the system's text in error.
int FlushFolder(std::u16string_view folder, std::u16string& error);

}  // namespace dtm
