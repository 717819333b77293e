// Browsing the log: list, forget, and the plan of restore --all, each going
// over the log's entries and looking at their files on the disk.
#pragma once

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/file_list.h"
#include "cli/row_store.h"

namespace dtm {
class LogView;
class RenameLogFile;
class TRenameLog;
}  // namespace dtm

namespace dtm::cli {

// An entry whose file was found under its old name alone, by its lines.
struct HomeEntry {
    std::u16string folder, oldName, newName;
};

// The rows of restore --all, newest entry first, so that a file renamed
// twice goes back through its names to the first in one run: an entry
// counts when its file is there, or when a newer one gives it that name.
// An entry whose file is already home goes to home instead; one that cannot
// be restored is said in missing.
RowStore EveryRestorable(const TRenameLog& log, std::vector<std::u16string>& missing, std::vector<HomeEntry>& home);

// The entries of files already home leave the log, as those of files
// restored do: each one still in it, its file still home, under the lock.
void RemoveHome(RenameLogFile& log, const std::vector<HomeEntry>& home);

// A log read only in part is said so after the entries read, with their
// number.
int List(const LogView& log, const Options& options);

int Forget(RenameLogFile& log, const FileNames& names, const Options& options);

}  // namespace dtm::cli
