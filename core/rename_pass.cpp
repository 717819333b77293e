#include "core/rename_pass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/checked_rename.h"
#include "core/user_texts.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"

namespace dtm {
namespace {

// A file whose entry is in the log file, waiting for the flush before its rename.
struct Planned {
    std::u16string source;
    std::u16string target;
    int entry;
};

}  // namespace

void RunRenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps, MessageSink& messages) {
    if (list.Count() == 0) return;
    FileOperations& files = log.Files();
    std::optional<RenameLogFile::Session> session(std::in_place, log);
    // Messages wait for the user: the log is committed and its lock let go first.
    const auto stop = [&](const std::u16string& text) {
        session->Commit();
        session.reset();
        log.TellNotices();
        messages.Show(text);
    };
    // The entries of a group of files reach the disk with one flush before
    // any of those files is renamed. Groups grow from one file, so a short
    // pass flushes as often as it renames and a long one seldom.
    std::size_t groupSize = 1;
    std::vector<Planned> group;
    while (list.Count() > 0) {
        group.clear();
        bool locked = false;
        const std::size_t rows = std::min(groupSize, list.Count());
        for (std::size_t i = 0; i < rows; ++i) {
            const std::optional<PendingRow> row = list.Row(i);
            if (!row) break;
            std::u16string stamp = stamps.Next();
            const std::u16string source = row->folder + row->name;
            if (files.IsLocked(source) != 0) {
                locked = true;
                break;
            }
            const std::u16string extension = path::Extension(row->name);
            std::u16string newName = std::u16string(kNewNamePrefix) + stamp + extension;
            // Restoring looks names up by name alone, so a new name must not
            // be in the log already: another copy of the program, or a rename
            // cut short before it happened, may have used the same stamp.
            while (log.FindEntry(newName) >= 0) {
                stamp = stamps.Next();
                newName = std::u16string(kNewNamePrefix) + stamp + extension;
            }
            std::u16string target = row->folder + newName;
            group.push_back({source, std::move(target), log.AddEntry(row->folder, row->name, std::move(newName))});
        }
        groupSize = std::min<std::size_t>(groupSize * 2, kMaxRenameGroup);

        log.FlushEntries();
        for (std::size_t i = 0; i < group.size(); ++i) {
            const RenameOutcome outcome = RenameAndLook(files, group[i].source, group[i].target);
            if (outcome == RenameOutcome::kRenamed) {
                list.RemoveFirst();
                continue;
            }
            // A file still under its old name needs no entry; one that is
            // under neither name keeps it, in case it went where it was sent.
            if (outcome == RenameOutcome::kNotRenamed) log.RemoveEntry(group[i].entry);
            // The files after it were never tried.
            for (std::size_t j = i + 1; j < group.size(); ++j) log.RemoveEntry(group[j].entry);
            stop(group[i].source + std::u16string(text::kCannotRename));
            return;
        }
        if (locked) {
            stop(std::u16string(text::kFileLocked));
            return;
        }
    }
    session->Commit();
    session.reset();
    log.TellNotices();
}

}  // namespace dtm
