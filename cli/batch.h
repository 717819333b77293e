// Driving a batch: one pass over the files' rows, run again past each row
// it stops at with --keep-going, with the console's progress line, its
// messages and the records each file done makes.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/row_store.h"
#include "cli/taken_files.h"

namespace dtm {
class RenameLogFile;
}

namespace dtm::cli {

int Rename(RenameLogFile& log, TakenFiles named, const Options& options);
// refusals: the files refused before the pass, reported after it.
int Restore(RenameLogFile& log, RowStore rows, const std::vector<std::u16string>& refusals,
            const Options& options);

}  // namespace dtm::cli
