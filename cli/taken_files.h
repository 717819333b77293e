// The files named on the command line taken as rows, or refused with the
// reason.
#pragma once

#include <string>
#include <vector>

#include "cli/file_list.h"
#include "cli/row_store.h"

namespace dtm::cli {

// The rows for the files, in the order given, each under the file's long
// name. A file that cannot be handled (missing, not a file, named twice, a
// name the log cannot hold, a path the system would not take as written) is
// refused with the text saying why: the first one ends the intake, unless
// keepGoing, which goes on and refuses each.
struct TakenFiles {
    RowStore rows;
    std::vector<std::u16string> refusals;
};
TakenFiles TakeFiles(const FileNames& files, bool keepGoing);

}  // namespace dtm::cli
