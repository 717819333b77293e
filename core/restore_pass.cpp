#include "core/restore_pass.h"

#include "core/messages.h"
#include "fileops/fileops.h"

namespace dtm {

void RunRestorePass(PendingList& list, TRenameLog& log, MessageSink& messages) {
    while (list.Count() > 0) {
        const PendingRow row = list.First();
        const std::u16string source = row.folder + row.name;
        const int k = log.IndexOfNewName(row.name);
        if (k < 0) {
            messages.Show(text::kNotInLog);
            return;
        }
        const std::u16string& oldName = log.Get(k - 1);
        const std::u16string& loggedFolder = log.Get(k - 2);
        // A damaged or edited log must not send the file anywhere but back
        // into its logged folder.
        const bool restored = path::IsPlainName(oldName) &&
                              ShellRename(PathPair(source, loggedFolder + oldName)) == 0;
        if (!restored) {
            messages.Show(source + std::u16string(text::kCannotRename));
            list.RemoveFirst();
            continue;
        }
        list.RemoveFirst();
        log.DeleteEntry(k - 2);
    }
}

}  // namespace dtm
