#include "core/restore_pass.h"

#include <optional>

#include "core/app_error.h"
#include "core/checked_rename.h"
#include "fileops/logged_folder.h"
#include "fileops/path_rules.h"

namespace dtm {

void RunRestorePass(PendingList& list, RenameLogFile& log, MessageSink& messages) {
    std::optional<RenameLogFile::Session> session;
    // Messages wait for the user: the log is committed and its lock let go first.
    const auto show = [&](const Notice& notice) {
        session->Finish();
        session.reset();
        messages.Tell(notice);
    };
    // Kept from file to file: the paths are made in place.
    PendingRow row;
    std::u16string source;
    std::u16string target;
    std::optional<unsigned long long> index;
    // Where renames are not atomic (Windows) a file's index is read by an
    // open of it, and a restore needs it only to tell the log's own files
    // (the look after the rename goes by the names: see RenameAndLook). So
    // it is read only for a file that a look at sizes and times cannot tell
    // from them.
    const bool lookCheaplyFirst = !log.Files().ShellRenameIsAtomic();
    while (list.Count() > 0 && !list.StopAsked()) {
        if (!session) session.emplace(log);
        // Another copy waiting gets its turn between two files.
        session->LetOthersIn();
        list.CopyRow(0, row);
        source.assign(row.folder).append(row.name);
        const int entry = log.FindEntry(row.name);
        if (entry < 0) {
            show({NoticeKind::kNotInLog, source});
            return;
        }
        index.reset();
        const bool mayBeOwn = !lookCheaplyFirst || log.MayBeOwnFile(source);
        if (mayBeOwn && log.IsOwnFile(source, row.seen, &index)) {
            show({NoticeKind::kOwnFile, source});
            list.RemoveFirst();
            continue;
        }
        const std::u16string_view oldName = log.OldName(entry);
        // The other build's folders too: Wine's and the native program's paths.
        if (!ReachableFolderIn(log.Folder(entry), target)) {
            show(FolderNotReachable(log.Folder(entry), log.NewName(entry)));
            list.RemoveFirst();
            continue;
        }
        target.append(oldName);
        // A damaged or edited log must not send the file anywhere but back
        // into its logged folder. The entry goes only when the disk shows
        // the file under its old name.
        CheckedRename result{RenameOutcome::kNotRenamed};
        if (path::IsPlainName(oldName)) {
            result = RenameAndLook(log.Files(), source, target, UniqueName::kSource, row.seen, index);
        }
        if (result.outcome != RenameOutcome::kRenamed) {
            // Windows would send the file to the device of that name.
            if (!path::IsPlainName(oldName) && path::IsDeviceName(oldName)) {
                show({NoticeKind::kOldNameIsDevice, source, std::u16string(oldName)});
            } else {
                show({NoticeKind::kCannotRename, source, {}, result.code, result.refusal});
            }
            list.RemoveFirst();
            continue;
        }
        list.Restored(target);
        session->RenamedBackIn(std::u16string_view(target).substr(0, target.size() - oldName.size()));
        session->Remove(entry);
    }
    if (session) session->Finish();
}

Notice FolderNotReachable(std::u16string_view folder, std::u16string_view newName) {
    return {NoticeKind::kFolderNotReachable, std::u16string(folder).append(newName), std::u16string(folder)};
}

}  // namespace dtm
