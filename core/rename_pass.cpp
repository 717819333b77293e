#include "core/rename_pass.h"

#include <optional>

#include "core/messages.h"
#include "fileops/fileops.h"

namespace dtm {

void RunRenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps, MessageSink& messages) {
    if (list.Count() == 0) return;
    std::optional<RenameLogFile::Session> session(std::in_place, log);
    // Messages wait for the user: the log is committed and its lock let go first.
    const auto stop = [&](const std::u16string& text) {
        session->Commit();
        session.reset();
        messages.Show(text);
    };
    while (list.Count() > 0) {
        std::u16string stamp = stamps.Next();
        const PendingRow row = list.First();
        const std::u16string source = row.folder + row.name;
        if (IsLocked(source) != 0) {
            stop(std::u16string(text::kFileLocked));
            return;
        }
        const std::u16string extension = path::Extension(row.name);
        std::u16string newName = std::u16string(kNewNamePrefix) + stamp + extension;
        // Restoring looks names up by name alone, so a new name must not be
        // in the log already: another copy of the program, or a rename cut
        // short before it happened, may have used the same stamp.
        while (log.FindEntry(newName) >= 0) {
            stamp = stamps.Next();
            newName = std::u16string(kNewNamePrefix) + stamp + extension;
        }

        // The entry reaches the file before the rename is tried ...
        log.AddEntry(row.folder, row.name, newName);
        if (ShellRename(PathPair(source, row.folder + newName)) != 0) {
            // ... and is taken back when it fails, so the log records no
            // rename that did not happen.
            log.TakeBackLastEntry();
            stop(source + std::u16string(text::kCannotRename));
            return;
        }
        list.RemoveFirst();
    }
    session->Commit();
}

}  // namespace dtm
