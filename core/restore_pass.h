// The restore pass: gives files dropped under their new names the old names
// the rename log records for them.
#pragma once

#include "core/rename_log_file.h"
#include "core/seams.h"

namespace dtm {

// Works on the first row until the list is empty or asks it to stop, which
// it looks at before each file. Stops at a name the log does not know; a
// file that cannot be renamed back is reported and skipped, its entry kept
// so it can be restored later.
void RunRestorePass(PendingList& list, RenameLogFile& log, MessageSink& messages);

// Why an entry cannot be followed (its folder is another system's): its
// logged path, and its folder.
Notice FolderNotReachable(std::u16string_view folder, std::u16string_view newName);

}  // namespace dtm
