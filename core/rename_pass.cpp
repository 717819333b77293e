#include "core/rename_pass.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/app_error.h"
#include "core/checked_rename.h"
#include "core/new_name_looks.h"
#include "core/pacer.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/unit_words.h"

namespace dtm {
namespace {

// A file whose entry is in the log file, waiting for the flush before its rename.
struct Planned {
    std::u16string source;
    std::u16string target;
    int entry;
    std::optional<FileIdentity> seen;
    std::optional<unsigned long long> index;  // the file's, as the look before its entry read it
};

// A line of the log never holds a line break or U+0000: a name or folder
// with one would be cut into lines that belong to other entries.
bool Loggable(const PendingRow& row) {
    constexpr std::u16string_view kBreaks(u"\r\n\0", 3);
    // Each is at most CR: words of four units above it are passed over whole.
    const auto holdsBreak = [kBreaks](std::u16string_view text) {
        return text.find_first_of(kBreaks, words::SkipUnitsNotBelow(text, u'\r' + 1)) != std::u16string_view::npos;
    };
    return !holdsBreak(row.name) && !holdsBreak(row.folder);
}

}  // namespace

std::optional<Notice> WhyNotRenamed(const PendingRow& row, std::u16string_view source, RenameLogFile& log,
                                    std::optional<unsigned long long>* index) {
    if (!Loggable(row)) return Notice{NoticeKind::kNameNotLoggable, std::u16string(source)};
    // The probe's open reads the file's index too, which the look for the
    // log's own files then needs not read again; an own file is told so
    // before a locked one.
    std::optional<unsigned long long> probed;
    std::optional<unsigned long long>& read = index ? *index : probed;
    read.reset();
    const FileAnswer locked = log.Files().IsLocked(source, &read);
    if (log.IsOwnFile(source, row.seen, &read)) return Notice{NoticeKind::kOwnFile, std::u16string(source)};
    if (locked.answer != 0) {
        return Notice{NoticeKind::kFileLocked, std::u16string(source), {}, locked.failure.code(), locked.failure.refusal()};
    }
    return std::nullopt;
}

const std::u16string& FreshNewName(const PendingRow& row, const TRenameLog& log, StampMaker& stamps,
                                   NewNameLooks* disk, std::size_t left, std::u16string& newName) {
    const std::u16string_view extension = path::ExtensionIn(row.name);
    // Restoring looks names up by name alone, so a new name must be in
    // neither the log (another copy of the program, or a rename cut short,
    // may have used the same stamp) nor the folder: whether a file was
    // renamed is read from its new name, which only it may be under.
    do {
        newName.assign(kNewNamePrefix);
        stamps.AppendNext(newName);
        newName.append(extension);
    } while (log.FindEntry(newName) >= 0 || (disk && disk->Taken(row.folder, newName, left)));
    return newName;
}

namespace {

// When a pass says what it renamed, which first flushes the folders of
// those files: at first after a quarter of a second, then as often, or less
// often where the flushes cost more, so that they take about a fiftieth of
// the pass; a short pass says everything at its end, after one flush.
constexpr Pacer::Plan kSaying{250, 250, 50, 1000};

// One run of the pass: the session it holds, and how new names are found.
class RenamePass {
public:
    RenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps)
        : list_(list), log_(log), files_(log.Files()), stamps_(stamps), session_(log),
          // An atomic rename refuses a name someone else's file is under, and
          // the file keeps its old name: new names are then not looked for on
          // the disk first, unless a rename has found one taken. The Windows
          // shell's rename, told to confirm nothing, may put the file in the
          // place of one under the new name, so there each new name is
          // looked for first, and again just before its rename (see
          // NewNameLooks); the look after the rename then tells this file
          // there from another one (see RenameAndLook).
          lookOnDisk_(!files_.ShellRenameIsAtomic()),
          looks_(files_) {
        // A new name is the prefix, a stamp of at most 27 units and the extension.
        const PendingRow first = list.Row(0);
        session_.Reserve(list.Count(), first.folder.size() + 2 * first.name.size() + kNewNamePrefix.size() + 27);
    }

    // Works through the list; the notice that stopped it, if one did.
    std::optional<Notice> Run() {
        // The entries of a group of files reach the disk with one flush
        // before any of those files is renamed. Groups grow from one file, so
        // a short pass flushes as often as it renames and a long one seldom.
        std::size_t groupSize = 1;
        try {
            while (list_.Count() > unsaid_ && !list_.StopAsked()) {
                // Another copy waiting gets its turn between two groups, once
                // the renames made are said (their folders flushed).
                if (session_.OthersWait()) {
                    Say();
                    session_.LetOthersIn();
                }
                const std::optional<Notice> refused = Plan(std::min(groupSize, list_.Count() - unsaid_));
                groupSize = std::min<std::size_t>(groupSize * 2, kMaxRenameGroup);
                // The renames made so far are said once their folders are
                // flushed, right after the flush of this group's entries: a
                // file system with one journal has then made them durable
                // with it, and what is left of the folders' flushes is the
                // disk's own flush of its cache, which is paid once for many
                // groups. Saying takes time another copy may have used: the
                // lock and the log are looked at again before the renames.
                if (unsaid_ > 0 && saying_.Due()) {
                    Say();
                    saying_.Done();
                    Recheck();
                }
                std::optional<Notice> failed;
                if (!RenameGroup(failed)) continue;
                if (failed || refused) {
                    Say();
                    return failed ? failed : refused;
                }
            }
            Say();
        } catch (const AppError&) {
            // The renames made are said if their folders can still be flushed;
            // the failure that stopped the pass is the one reported.
            try {
                Say();
            } catch (const AppError&) {
            }
            throw;
        }
        return std::nullopt;
    }

    RenameLogFile::Session& session() { return session_; }

private:
    // Appends the entries of the next rows, up to the first that cannot be
    // renamed, and flushes them; says why that row cannot be.
    std::optional<Notice> Plan(std::size_t rows) {
        planned_ = 0;
        looks_.StartGroup();
        std::optional<Notice> refused;
        try {
            for (std::size_t i = 0; i < rows; ++i) {
                // After the rows renamed but not yet said.
                list_.CopyRow(unsaid_ + i, row_);
                const PendingRow& row = row_;
                // The group's places are kept from group to group, and their paths made in them.
                if (planned_ == group_.size()) group_.emplace_back();
                Planned& file = group_[planned_];
                file.source.assign(row.folder).append(row.name);
                refused = WhyNotRenamed(row, file.source, log_, &file.index);
                if (refused) break;
                const std::u16string& newName =
                    FreshNewName(row, log_.InMemory(), stamps_, lookOnDisk_ ? &looks_ : nullptr, rows - i - 1, newName_);
                file.target.assign(row.folder).append(newName);
                file.entry = session_.Add(row.folder, row.name, newName);
                file.seen = row.seen;
                ++planned_;
            }
            session_.Flush();
        } catch (const AppError&) {
            TakeBackGroup();
            throw;
        }
        return refused;
    }

    void Recheck() {
        try {
            session_.Flush();
        } catch (const AppError&) {
            TakeBackGroup();
            throw;
        }
    }

    // None of the group was renamed: none of it stays in the log.
    void TakeBackGroup() {
        if (planned_ > 0) session_.TakeBackFrom(group_.front().entry);
    }

    // The first of the group's files whose new name is taken now, or
    // planned_: where a rename may put the file in the place of one under
    // its new name, each name is looked for again just before the renames.
    std::size_t FirstTakenNow() {
        if (!lookOnDisk_ || files_.ShellRenameIsAtomic()) return planned_;
        for (std::size_t k = 0; k < planned_; ++k) {
            const std::u16string_view target = group_[k].target;
            const std::size_t nameAt = path::AfterLastDelimiter(target);
            if (looks_.TakenNow(target.substr(0, nameAt), target.substr(nameAt))) return k;
        }
        return planned_;
    }

    // Renames the group's files. False when the rest must be planned again:
    // a new name was found taken, and they get names looked for on the
    // disk, or another copy waits for the lock;
    // failed says why a file could not be renamed, which stops the pass.
    bool RenameGroup(std::optional<Notice>& failed) {
        // A file whose new name was taken since its entry was made is not
        // renamed: it and the files after it are planned again, under
        // other names.
        const std::size_t free = FirstTakenNow();
        for (std::size_t renamed = 0; renamed < free; ++renamed) {
            const Planned& file = group_[renamed];
            const CheckedRename result = RenameAndLook(files_, file.source, file.target, UniqueName::kTarget, file.seen, file.index);
            if (result.outcome == RenameOutcome::kRenamed) {
                const std::size_t nameAt = path::AfterLastDelimiter(file.target);
                session_.RenamedIn(std::u16string_view(file.target).substr(0, nameAt));
                // One piece of text for all of them, its room kept from group to group.
                newNames_.append(std::u16string_view(file.target).substr(nameAt));
                newNameEnds_.push_back(newNames_.size());
                ++unsaid_;
                list_.Renaming();
                // A long group does not keep a copy that waits out: the
                // files not yet renamed take their entries back, and are
                // planned again once it has had its turn.
                if (renamed + 1 < planned_ && session_.OthersWait()) {
                    session_.TakeBackFrom(group_[renamed + 1].entry);
                    return false;
                }
                continue;
            }
            if (result.outcome == RenameOutcome::kNotRenamed && !lookOnDisk_ && files_.IsPresent(file.target)) {
                // The new name was taken: this file and the ones after it
                // get names looked for on the disk, from a new group.
                session_.TakeBackFrom(file.entry);
                lookOnDisk_ = true;
                return false;
            }
            // A file still under its old name needs no entry; one that is
            // under neither name keeps it, in case it went where it was sent.
            // The files after it were never tried.
            const std::size_t keep = result.outcome == RenameOutcome::kNotRenamed ? renamed : renamed + 1;
            failed = Notice{NoticeKind::kCannotRename, file.source, {}, result.code, result.refusal};
            if (keep < planned_) session_.TakeBackFrom(group_[keep].entry);
            return true;
        }
        if (free < planned_) {
            session_.TakeBackFrom(group_[free].entry);
            return false;
        }
        return true;
    }

    // The files renamed and not yet said to be, the first rows of the list:
    // their new names reach the disk, one flush a folder, before any of them
    // is said to be renamed, so that what was said still holds after a
    // crash. A flush that fails says nothing of them: their entries stay,
    // for a restore.
    void Say() {
        if (unsaid_ == 0) return;
        session_.FlushRenamedIn();
        std::size_t start = 0;
        for (const std::size_t end : newNameEnds_) {
            list_.Renamed(std::u16string_view(newNames_).substr(start, end - start));
            start = end;
        }
        newNames_.clear();
        newNameEnds_.clear();
        unsaid_ = 0;
    }

    PendingList& list_;
    RenameLogFile& log_;
    FileOperations& files_;
    StampMaker& stamps_;
    RenameLogFile::Session session_;
    bool lookOnDisk_;
    NewNameLooks looks_;  // where lookOnDisk_
    std::vector<Planned> group_;  // the group's files: the first planned_ of them
    std::size_t planned_ = 0;
    // The new names of the files renamed and not yet said, in order, one
    // after the other, and where each ends.
    std::u16string newNames_;
    std::vector<std::size_t> newNameEnds_;
    std::size_t unsaid_ = 0;
    SystemClock clock_;
    Pacer saying_{clock_, kSaying};
    PendingRow row_;
    std::u16string newName_;
};

}  // namespace

void RunRenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps, MessageSink& messages) {
    if (list.Count() == 0) return;
    RenamePass pass(list, log, stamps);
    const std::optional<Notice> stopped = pass.Run();
    // Messages wait for the user: the log is committed and its lock let go first.
    pass.session().Finish();
    if (stopped) messages.Tell(*stopped);
}

}  // namespace dtm
