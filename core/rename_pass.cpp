#include "core/rename_pass.h"

#include "core/messages.h"
#include "fileops/fileops.h"

namespace dtm {

void RunRenamePass(PendingList& list, TRenameLog& log, StampMaker& stamps, MessageSink& messages) {
    while (list.Count() > 0) {
        const std::u16string stamp = stamps.Next();
        const PendingRow row = list.First();
        const std::u16string source = row.folder + row.name;
        if (IsLocked(source) != 0) {
            messages.Show(text::kFileLocked);
            return;
        }
        std::u16string newName(kNewNamePrefix);
        newName += stamp;
        newName += path::Extension(row.name);

        // The entry is written before the rename is tried ...
        log.Add(row.folder);
        log.Add(row.name);
        log.Add(newName);
        if (ShellRename(PathPair(source, row.folder + newName)) != 0) {
            // ... and taken back when it fails, so the log records no rename
            // that did not happen. It is the log's last entry.
            for (int i = 0; i < 3; ++i) log.Delete(log.Count() - 1);
            messages.Show(source + std::u16string(text::kCannotRename));
            return;
        }
        list.RemoveFirst();
    }
}

}  // namespace dtm
