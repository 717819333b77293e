#include "core/restore_pass.h"

#include <optional>

#include "core/checked_rename.h"
#include "core/user_texts.h"
#include "fileops/path_rules.h"

namespace dtm {

void RunRestorePass(PendingList& list, RenameLogFile& log, MessageSink& messages) {
    std::optional<RenameLogFile::Session> session;
    // Messages wait for the user: the log is committed and its lock let go first.
    const auto show = [&](const std::u16string& text) {
        session->Commit();
        session.reset();
        log.TellNotices();
        messages.Show(text);
    };
    while (list.Count() > 0) {
        if (!session) session.emplace(log);
        const PendingRow row = list.First();
        const std::u16string source = row.folder + row.name;
        const int entry = log.FindEntry(row.name);
        if (entry < 0) {
            show(std::u16string(text::kNotInLog));
            return;
        }
        const std::u16string_view oldName = log.OldName(entry);
        const std::u16string target = std::u16string(log.Folder(entry)).append(oldName);
        // A damaged or edited log must not send the file anywhere but back
        // into its logged folder. The entry goes only when the disk shows
        // the file under its old name.
        const bool restored = path::IsPlainName(oldName) &&
                              RenameAndLook(log.Files(), source, target) == RenameOutcome::kRenamed;
        if (!restored) {
            show(source + std::u16string(text::kCannotRename));
            list.RemoveFirst();
            continue;
        }
        list.RemoveFirst();
        log.RenamedBackIn(path::Folder(target));
        log.RemoveEntry(entry);
    }
    if (!session) return;
    session->Commit();
    session.reset();
    log.TellNotices();
}

}  // namespace dtm
