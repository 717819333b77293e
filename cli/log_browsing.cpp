#include "cli/log_browsing.h"

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/texts.h"
#include "core/hash_index.h"
#include "core/intake.h"
#include "core/log_view.h"
#include "core/notice.h"
#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/restore_pass.h"
#include "fileops/absolute_path.h"
#include "fileops/decimal_text.h"
#include "fileops/file_presence.h"
#include "fileops/logged_folder.h"
#include "fileops/path_rules.h"
#include "fileops/unit_words.h"
#include "texts/format_text.h"

namespace dtm::cli {
namespace {

// An entry's lines, with its number.
struct Entry : LogEntry {
    int number;
};

// Entry e of the log, with its number.
template <class Log>
Entry EntryAt(const Log& log, int e) {
    return {log.Entry(e), e};
}

// What the disk says of an entry's file: under its new name, under neither,
// out of reach, or under its old name alone (a rename a crash undid, or a
// file given its old name back by hand).
enum class FileState { kPresent, kMissing, kUnreachable, kHome };

// The entry's file as this system reaches it, in path; empty for a folder
// it cannot follow (another build's, on a drive this system does not reach).
const std::u16string& ReachedPath(std::u16string& path, const Entry& e) {
    if (!ReachableFolderIn(e.folder, path)) return path;
    return path.append(e.newName);
}

// Whether the entry's file is under its old name in its folder, path
// holding its path under the new one: the name in it is swapped for the
// old one while the disk is asked, and back.
bool AtHome(const Entry& e, std::u16string& path) {
    if (!path::IsPlainName(e.oldName)) return false;
    const std::size_t nameAt = path.size() - e.newName.size();
    path.replace(nameAt, std::u16string::npos, e.oldName);
    const bool home = FileExists(path);
    path.replace(nameAt, std::u16string::npos, e.newName);
    return home;
}

FileState StateOf(const Entry& e, std::u16string& path) {
    if (ReachedPath(path, e).empty()) return FileState::kUnreachable;
    if (FileExists(path)) return FileState::kPresent;
    return AtHome(e, path) ? FileState::kHome : FileState::kMissing;
}

// Not under its new name, as far as the disk can tell: what --missing takes.
bool Gone(FileState state) { return state == FileState::kMissing || state == FileState::kHome; }

// Why an entry cannot be followed, as the restore pass says it.
Notice NotReachable(const Entry& e) { return FolderNotReachable(e.folder, e.newName); }

// An entry as list shows it.
Record EntryRecord(const Entry& e, FileState state) {
    const std::u16string_view said = state == FileState::kPresent   ? kPresent
                                     : state == FileState::kMissing ? kMissing
                                     : state == FileState::kHome    ? kHome
                                                                    : kUnreachable;
    return {{"folder", e.folder}, {"old", e.oldName}, {"new", e.newName}, {"state", said}};
}

// A path in two pieces, folder and name, hashed and compared as the one
// text they make.
std::size_t PathHash(std::u16string& path, std::u16string_view folder, std::u16string_view name) {
    // The folder and the name hash as the one path they make, whichever of
    // them holds its middle units (SamePath): the path is put together
    // first, in the caller's buffer.
    path.assign(folder).append(name);
    return static_cast<std::size_t>(words::Hash(path));
}
bool SamePath(std::u16string_view folder, std::u16string_view name, std::u16string_view otherFolder,
              std::u16string_view otherName) {
    if (folder.size() + name.size() != otherFolder.size() + otherName.size()) return false;
    if (folder.size() > otherFolder.size()) return SamePath(otherFolder, otherName, folder, name);
    const std::size_t rest = otherFolder.size() - folder.size();
    return otherFolder.starts_with(folder) && name.substr(0, rest) == otherFolder.substr(folder.size()) &&
           name.substr(rest) == otherName;
}

}  // namespace

RowStore EveryRestorable(const TRenameLog& log, std::vector<std::u16string>& missing, std::vector<HomeEntry>& home) {
    // Room for a row of every entry, made once: grown as they come, the
    // rows would be copied again and again.
    RowStore rows;
    std::size_t units = 0;
    for (int number = 0; number < log.EntryCount(); ++number) units += log.EntryLine(number, 2).size();
    rows.Reserve(static_cast<std::size_t>(log.EntryCount()), units);
    // The old paths of the entries taken, by hash, as entry numbers.
    HashIndex willBeThere;
    willBeThere.Reserve(static_cast<std::size_t>(log.EntryCount()));
    std::u16string joined;
    const auto given = [&](const Entry& e) {
        bool found = false;
        willBeThere.ForEach(PathHash(joined, e.folder, e.newName), [&](std::uint32_t taken) {
            const Entry newer = EntryAt(log, static_cast<int>(taken));
            found = found || SamePath(newer.folder, newer.oldName, e.folder, e.newName);
        });
        return found;
    };
    std::u16string path;
    FolderLooks looks(static_cast<std::size_t>(log.EntryCount()));
    for (int number = log.EntryCount() - 1; number >= 0; --number) {
        const Entry e = EntryAt(log, number);
        if (ReachedPath(path, e).empty()) {
            missing.push_back(NoticeText(NotReachable(e)));
            continue;
        }
        const FileLook look = LookAtFile(path, looks);
        if (look.isFile || given(e)) {
            rows.Add(path::FolderIn(path), e.newName, look.seen);
            willBeThere.Insert(PathHash(joined, e.folder, e.oldName), static_cast<std::uint32_t>(number));
        } else if (AtHome(e, path)) {
            home.push_back({std::u16string(e.folder), std::u16string(e.oldName), std::u16string(e.newName)});
        } else {
            missing.push_back(FormatText(Texts().entryFileMissing, {path}));
        }
    }
    return rows;
}

void RemoveHome(RenameLogFile& log, const std::vector<HomeEntry>& home) {
    if (home.empty()) return;
    RenameLogFile::Session session(log);
    std::u16string path;
    for (const HomeEntry& h : home) {
        const int entry = log.FindEntry(h.newName);
        if (entry < 0 || log.Folder(entry) != h.folder || log.OldName(entry) != h.oldName) continue;
        if (StateOf({{h.folder, h.oldName, h.newName}, entry}, path) == FileState::kHome) session.Remove(entry);
    }
    session.Finish();
}

int List(const LogView& log, const Options& options) {
    const OutputForm form = FormOf(options);
    std::u16string path;
    std::size_t shown = 0;
    for (int number = 0, count = log.Count(); number < count; ++number) {
        const Entry e = EntryAt(log, number);
        const FileState state = StateOf(e, path);
        if (options.missing && !Gone(state)) continue;
        WriteRecord(EntryRecord(e, state), form);
        ++shown;
    }
    if (log.Whole()) return kDone;
    Report(FormatText(Texts().logReadInPart, {FullPath(kRenameLogFileName), DecimalText(shown)}));
    return kNotAllDone;
}

int Forget(RenameLogFile& log, const FileNames& names, const Options& options) {
    const OutputForm form = FormOf(options);
    std::vector<std::u16string> lines;  // the entries removed, as list shows them
    std::vector<std::u16string> refusals;
    {
        RenameLogFile::Session session(log);
        const TRenameLog& inMemory = log.InMemory();
        std::vector<int> gone;
        std::vector<bool> isGone(static_cast<std::size_t>(inMemory.LastEntry() + 1));
        const auto forget = [&](const Entry& e, FileState state) {
            lines.push_back(FormatRecord(EntryRecord(e, state), form));
            gone.push_back(e.number);
            isGone[static_cast<std::size_t>(e.number)] = true;
        };
        if (options.missing) {
            std::u16string path;
            for (int number = 0, count = inMemory.EntryCount(); number < count; ++number) {
                // Only a file known to be gone: one out of reach may be there.
                const Entry e = EntryAt(inMemory, number);
                const FileState state = StateOf(e, path);
                if (Gone(state)) forget(e, state);
            }
        } else {
            names.ForEach([&](const Argument& name) {
                const std::u16string newName = path::Name(name.text);
                const int entry = name.encodable ? log.FindEntry(newName) : -1;
                if (entry < 0 || isGone[static_cast<std::size_t>(entry)]) {
                    refusals.push_back(FormatText(Texts().notInLog, {name.text}));
                    return true;
                }
                const Entry e{{log.Folder(entry), log.OldName(entry), log.NewName(entry)}, entry};
                std::u16string path;
                const FileState state = StateOf(e, path);
                if (!Gone(state) && !options.force) {
                    refusals.push_back(state == FileState::kPresent ? FormatText(Texts().stillPresent, {path}) : NoticeText(NotReachable(e)));
                    return true;
                }
                forget(e, state);
                return true;
            });
        }
        for (const int entry : gone) session.Remove(entry);
        session.Finish();
    }
    // Only what has left the file is said to be gone.
    for (std::u16string& line : lines) WriteFormatted(std::move(line), form);
    for (const auto& refusal : refusals) Report(refusal);
    return refusals.empty() ? kDone : kNotAllDone;
}

}  // namespace dtm::cli
