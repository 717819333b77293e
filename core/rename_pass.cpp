#include "core/rename_pass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/app_error.h"
#include "core/checked_rename.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"

namespace dtm {
namespace {

// A file whose entry is in the log file, waiting for the flush before its rename.
struct Planned {
    std::u16string source;
    std::u16string target;
    int entry;
    std::optional<FileIdentity> seen;
};

// A line of the log never holds a line break or U+0000: a name or folder
// with one would be cut into lines that belong to other entries.
bool Loggable(const PendingRow& row) {
    constexpr std::u16string_view kBreaks(u"\r\n\0", 3);
    return row.name.find_first_of(kBreaks) == std::u16string::npos &&
           row.folder.find_first_of(kBreaks) == std::u16string::npos;
}

}  // namespace

std::optional<Notice> WhyNotRenamed(const PendingRow& row, RenameLogFile& log) {
    std::u16string source = row.folder + row.name;
    if (!Loggable(row)) return Notice{NoticeKind::kNameNotLoggable, std::move(source)};
    if (log.IsOwnFile(source, row.seen)) return Notice{NoticeKind::kOwnFile, std::move(source)};
    FileOperations& files = log.Files();
    if (files.IsLocked(source) != 0) {
        return Notice{NoticeKind::kFileLocked, std::move(source), {}, files.FailureText(), files.FailureCode()};
    }
    return std::nullopt;
}

std::u16string FreshNewName(const PendingRow& row, const TRenameLog& log, StampMaker& stamps, FileOperations& files,
                            bool lookOnDisk) {
    const std::u16string extension = path::Extension(row.name);
    std::u16string newName;
    // Restoring looks names up by name alone, so a new name must be in
    // neither the log (another copy of the program, or a rename cut short,
    // may have used the same stamp) nor the folder: whether a file was
    // renamed is read from its new name, which only it may be under.
    do {
        const std::u16string stamp = stamps.Next();
        newName.reserve(kNewNamePrefix.size() + stamp.size() + extension.size());
        newName.assign(kNewNamePrefix).append(stamp).append(extension);
    } while (log.FindEntry(newName) >= 0 || (lookOnDisk && files.FileIsPresent(row.folder + newName) == 0));
    return newName;
}

void RunRenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps, MessageSink& messages) {
    if (list.Count() == 0) return;
    FileOperations& files = log.Files();
    RenameLogFile::Session session(log);
    // A new name is the prefix, a stamp of at most 27 units and the extension.
    if (const std::optional<PendingRow> first = list.Row(0)) {
        session.Reserve(list.Count(), first->folder.size() + 2 * first->name.size() + kNewNamePrefix.size() + 27);
    }
    // Messages wait for the user: the log is committed and its lock let go first.
    const auto stop = [&](const Notice& why) {
        session.Finish();
        messages.Tell(why);
    };
    // The entries of a group of files reach the disk with one flush before
    // any of those files is renamed. Groups grow from one file, so a short
    // pass flushes as often as it renames and a long one seldom.
    std::size_t groupSize = 1;
    std::vector<Planned> group;
    // An atomic rename refuses a name someone else's file is under, and the
    // file keeps its old name: new names are then not looked for on the
    // disk first, unless a rename has found one taken.
    bool lookOnDisk = !files.ShellRenameIsAtomic();
    while (list.Count() > 0) {
        group.clear();
        std::optional<Notice> refused;
        const std::size_t rows = std::min(groupSize, list.Count());
        try {
            for (std::size_t i = 0; i < rows; ++i) {
                PendingRow row = list.Row(i);
                refused = WhyNotRenamed(row, log);
                if (refused) break;
                std::u16string newName = FreshNewName(row, log.InMemory(), stamps, files, lookOnDisk);
                std::u16string source = row.folder + row.name;
                std::u16string target = row.folder + newName;
                const int entry = session.Add(std::move(row.folder), std::move(row.name), std::move(newName));
                group.push_back({std::move(source), std::move(target), entry, row.seen});
            }
            groupSize = std::min<std::size_t>(groupSize * 2, kMaxRenameGroup);
            session.Flush();
        } catch (const AppError&) {
            // None of the group was renamed: none of it stays in the log.
            if (!group.empty()) session.TakeBackFrom(group.front().entry);
            throw;
        }
        bool planAgain = false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const CheckedRename result = RenameAndLook(files, group[i].source, group[i].target, UniqueName::kTarget,
                                                         group[i].seen);
            if (result.outcome == RenameOutcome::kRenamed) {
                list.Renamed(path::Name(group[i].target));
                continue;
            }
            if (result.outcome == RenameOutcome::kNotRenamed && !lookOnDisk &&
                files.FileIsPresent(group[i].target) == 0) {
                // The new name was taken: this file and the ones after it
                // get names looked for on the disk, from a new group.
                session.TakeBackFrom(group[i].entry);
                lookOnDisk = true;
                planAgain = true;
                break;
            }
            // A file still under its old name needs no entry; one that is
            // under neither name keeps it, in case it went where it was sent.
            // The files after it were never tried.
            const std::size_t keep = result.outcome == RenameOutcome::kNotRenamed ? i : i + 1;
            if (keep < group.size()) session.TakeBackFrom(group[keep].entry);
            stop({NoticeKind::kCannotRename, group[i].source, {}, result.reason, result.code});
            return;
        }
        if (planAgain) continue;
        if (refused) {
            stop(*refused);
            return;
        }
    }
    session.Finish();
}

}  // namespace dtm
