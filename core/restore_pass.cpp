#include "core/restore_pass.h"

#include <optional>

#include "core/app_error.h"
#include "core/checked_rename.h"
#include "core/user_texts.h"
#include "fileops/logged_folder.h"
#include "fileops/path_rules.h"

namespace dtm {

void RunRestorePass(PendingList& list, RenameLogFile& log, MessageSink& messages) {
    std::optional<RenameLogFile::Session> session;
    // Messages wait for the user: the log is committed and its lock let go first.
    const auto show = [&](std::u16string_view text, std::u16string_view path, std::u16string_view reason) {
        session->Finish();
        session.reset();
        messages.ShowAbout(text, path, reason);
    };
    while (list.Count() > 0) {
        if (!session) session.emplace(log);
        const PendingRow row = list.Row(0);
        const std::u16string source = row.folder + row.name;
        const int entry = log.FindEntry(row.name);
        if (entry < 0) {
            show(text::kNotInLog, source, {});
            return;
        }
        if (log.IsOwnFile(source, row.seen)) {
            show(FormatText(text::kOwnFile, {source}), source, {});
            list.RemoveFirst();
            continue;
        }
        const std::u16string_view oldName = log.OldName(entry);
        // The other build's folders too: Wine's and the native program's paths.
        const std::optional<std::u16string> folder = ReachableFolder(log.Folder(entry));
        if (!folder) {
            const std::u16string logged = std::u16string(log.Folder(entry)).append(log.InMemory().EntryLine(entry, 2));
            show(FormatText(text::kFolderNotReachable, {logged, log.Folder(entry)}), source, {});
            list.RemoveFirst();
            continue;
        }
        const std::u16string target = *folder + std::u16string(oldName);
        // A damaged or edited log must not send the file anywhere but back
        // into its logged folder. The entry goes only when the disk shows
        // the file under its old name.
        std::u16string reason;
        bool restored = false;
        if (path::IsPlainName(oldName)) {
            CheckedRename result = RenameAndLook(log.Files(), source, target, UniqueName::kSource, row.seen);
            restored = result.outcome == RenameOutcome::kRenamed;
            reason = std::move(result.reason);
        }
        if (!restored) {
            // Windows would send the file to the device of that name.
            const bool device = !path::IsPlainName(oldName) && path::IsDeviceName(oldName);
            show(device ? FormatText(text::kOldNameIsDevice, {source, oldName})
                        : source + std::u16string(text::kCannotRename),
                 source, reason);
            list.RemoveFirst();
            continue;
        }
        list.Restored(target);
        session->RenamedBackIn(path::Folder(target));
        session->Remove(entry);
    }
    if (session) session->Finish();
}

}  // namespace dtm
