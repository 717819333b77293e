#include "cli/commands.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

#include "cli/console.h"
#include "cli/file_list.h"
#include "cli/file_rows.h"
#include "cli/language.h"
#include "cli/lock_wait.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/texts.h"
#include "core/app_error.h"
#include "core/hash_index.h"
#include "core/intake.h"
#include "core/log_format.h"
#include "core/notice.h"
#include "core/paper_files.h"
#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "core/stamp.h"
#include "fileops/absolute_path.h"
#include "fileops/decimal_text.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/logged_folder.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"

namespace dtm::cli {
namespace {

OutputForm FormOf(const Options& options) {
    if (options.json) return OutputForm::kJson;
    return options.null ? OutputForm::kNull : OutputForm::kText;
}

std::function<void(std::u16string_view)> TerminalWriter() {
    if (!ErrorIsTerminal()) return nullptr;
    return [](std::u16string_view text) { WriteErrorText(text); };
}

struct Entry {
    int number;
    std::u16string_view folder, oldName, newName;
};

// How many complete entries the log holds, and entry e of them.
int EntryCount(const TRenameLog& log) { return std::min(log.LastEntry() + 1, log.Count() / TRenameLog::kEntryLines); }
Entry EntryAt(const TRenameLog& log, int e) { return {e, log.Get(e * 3), log.Get(e * 3 + 1), log.Get(e * 3 + 2)}; }

// folder + name in path, reusing its room: one path a file, without a new string each.
const std::u16string& Joined(std::u16string& path, std::u16string_view folder, std::u16string_view name) {
    return path.assign(folder).append(name);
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
// holding its path under the new one.
bool AtHome(const Entry& e, std::u16string_view path) {
    if (!path::IsPlainName(e.oldName)) return false;
    thread_local std::u16string oldPath;
    oldPath.assign(path.substr(0, path.size() - e.newName.size())).append(e.oldName);
    return FileExists(oldPath);
}

FileState StateOf(const Entry& e, std::u16string& path) {
    if (ReachedPath(path, e).empty()) return FileState::kUnreachable;
    if (FileExists(path)) return FileState::kPresent;
    return AtHome(e, path) ? FileState::kHome : FileState::kMissing;
}

// Not under its new name, as far as the disk can tell: what --missing takes.
bool Gone(FileState state) { return state == FileState::kMissing || state == FileState::kHome; }

// Why an entry cannot be followed, as the restore pass says it.
Notice NotReachable(const Entry& e) {
    return {NoticeKind::kFolderNotReachable, std::u16string(e.folder) + std::u16string(e.newName), std::u16string(e.folder)};
}

// An entry as list shows it.
Record EntryRecord(const Entry& e, FileState state) {
    const std::u16string_view said = state == FileState::kPresent   ? kPresent
                                     : state == FileState::kMissing ? kMissing
                                     : state == FileState::kHome    ? kHome
                                                                    : kUnreachable;
    return {{"folder", e.folder}, {"old", e.oldName}, {"new", e.newName}, {"state", said}};
}

// One pass over rows, with the console's progress line and messages.
class Batch {
public:
    Batch(RowStore rows, FileRows::Events events)
        : progress_(rows.size(), clock_, TerminalWriter()),
          rows_(std::move(rows), WithProgress(std::move(events))),
          messages_(&progress_) {}

    FileRows& rows() { return rows_; }
    ConsoleMessages& messages() { return messages_; }
    StampMaker& stamps() { return stamps_; }

    // Runs the pass; with keepGoing, again past each row it stopped at.
    void Run(const std::function<void()>& pass, bool keepGoing) {
        pass();
        while (keepGoing && rows_.Count() > 0) {
            rows_.RemoveFirst();
            skipped_ = true;
            if (rows_.Count() > 0) pass();
        }
    }

    // The exit status once the passes are over; refusals: the files refused
    // before the pass, reported now.
    int Status(const std::vector<std::u16string>& refusals) {
        progress_.Clear();
        for (const auto& refusal : refusals) Report(refusal);
        if (rows_.Count() > 0 || skipped_ || !refusals.empty()) return kNotAllDone;
        return messages_.any() ? kNotAllDone : kDone;
    }

private:
    FileRows::Events WithProgress(FileRows::Events events) {
        auto each = std::move(events.each);
        events.each = [this, each = std::move(each)] {
            if (each) each();
            progress_.Step();
        };
        const auto clearFirst = [this](auto f) {
            return [this, f = std::move(f)](std::u16string_view folder, std::u16string_view name,
                                            std::u16string_view result) {
                if (!f) return;
                // On a shared terminal a result line starts on a line of its own.
                if (outputShared_) progress_.Clear();
                f(folder, name, result);
            };
        };
        events.renamed = clearFirst(std::move(events.renamed));
        events.restored = clearFirst(std::move(events.restored));
        return events;
    }

    SystemClock clock_;
    StampMaker stamps_{clock_};
    bool outputShared_ = ErrorIsTerminal() && OutputIsTerminal();
    Progress progress_;
    FileRows rows_;
    ConsoleMessages messages_;
    bool skipped_ = false;
};

// The files named on the command line or in --from's list.
bool NamedFiles(const Request& request, FileNames& files) {
    if (!request.options.from) {
        files = FileNames(request.files);
        return true;
    }
    std::u16string error;
    if (ReadFileList(*request.options.from, request.options.null, files, error)) return true;
    Report(FormatText(Texts().cannotReadList, {request.options.from->text, error}));
    return false;
}

int Rename(RenameLogFile& log, Intake intake, const Options& options) {
    const OutputForm form = FormOf(options);
    std::u16string oldPath, newPath;
    Batch batch(std::move(intake.rows),
                {[&, form](std::u16string_view folder, std::u16string_view name, std::u16string_view newName) {
                     WriteRecord({{"old", Joined(oldPath, folder, name)}, {"new", Joined(newPath, folder, newName)}}, form);
                 },
                 nullptr, nullptr});
    batch.Run([&] { RunRenamePass(batch.rows(), log, batch.stamps(), batch.messages()); }, options.keepGoing);
    return batch.Status(intake.refusals);
}

int Restore(RenameLogFile& log, RowStore rows, const std::vector<std::u16string>& refusals,
            const Options& options) {
    // A restore is silent; its preview says where each file would go.
    FileRows::Events events;
    std::u16string path;
    if (options.dryRun) {
        events.restored = [&, form = FormOf(options)](std::u16string_view folder, std::u16string_view name,
                                                      std::u16string_view target) {
            WriteRecord({{"old", Joined(path, folder, name)}, {"new", target}}, form);
        };
    }
    Batch batch(std::move(rows), std::move(events));
    batch.Run([&] { RunRestorePass(batch.rows(), log, batch.messages()); }, options.keepGoing);
    return batch.Status(refusals);
}

// A path in two pieces, folder and name, hashed and compared as the one
// text they make, without making it.
std::size_t PathHash(std::u16string_view folder, std::u16string_view name) {
    std::size_t hash = 14695981039346656037ull;
    for (const std::u16string_view piece : {folder, name}) {
        for (const char16_t unit : piece) hash = (hash ^ unit) * 1099511628211ull;
    }
    return hash;
}
bool SamePath(std::u16string_view folder, std::u16string_view name, std::u16string_view otherFolder,
              std::u16string_view otherName) {
    if (folder.size() + name.size() != otherFolder.size() + otherName.size()) return false;
    if (folder.size() > otherFolder.size()) return SamePath(otherFolder, otherName, folder, name);
    const std::size_t rest = otherFolder.size() - folder.size();
    return otherFolder.starts_with(folder) && name.substr(0, rest) == otherFolder.substr(folder.size()) &&
           name.substr(rest) == otherName;
}

// An entry whose file was found under its old name alone, by its lines.
struct HomeEntry {
    std::u16string folder, oldName, newName;
};

// The rows of restore --all, newest entry first, so that a file renamed
// twice goes back through its names to the first in one run: an entry
// counts when its file is there, or when a newer one gives it that name.
// An entry whose file is already home goes to home instead.
RowStore EveryRestorable(const TRenameLog& log, std::vector<std::u16string>& missing, std::vector<HomeEntry>& home) {
    RowStore rows;
    // The old paths of the entries taken, by hash, as entry numbers.
    HashIndex willBeThere;
    willBeThere.Reserve(static_cast<std::size_t>(EntryCount(log)));
    const auto given = [&](const Entry& e) {
        bool found = false;
        willBeThere.ForEach(PathHash(e.folder, e.newName), [&](std::uint32_t taken) {
            const Entry newer = EntryAt(log, static_cast<int>(taken));
            found = found || SamePath(newer.folder, newer.oldName, e.folder, e.newName);
        });
        return found;
    };
    std::u16string path;
    for (int number = EntryCount(log) - 1; number >= 0; --number) {
        const Entry e = EntryAt(log, number);
        if (ReachedPath(path, e).empty()) {
            missing.push_back(NoticeText(NotReachable(e)));
            continue;
        }
        const FileLook look = LookAtFile(path);
        if (look.isFile || given(e)) {
            rows.Add(path::FolderIn(path), e.newName, look.seen);
            willBeThere.Insert(PathHash(e.folder, e.oldName), static_cast<std::uint32_t>(number));
        } else if (AtHome(e, path)) {
            home.push_back({std::u16string(e.folder), std::u16string(e.oldName), std::u16string(e.newName)});
        } else {
            missing.push_back(FormatText(Texts().entryFileMissing, {path}));
        }
    }
    return rows;
}

// The entries of files already home leave the log, as those of files
// restored do: each one still in it, its file still home, under the lock.
void RemoveHome(RenameLogFile& log, const std::vector<HomeEntry>& home) {
    if (home.empty()) return;
    RenameLogFile::Session session(log);
    std::u16string path;
    for (const HomeEntry& h : home) {
        const int entry = log.FindEntry(h.newName);
        if (entry < 0 || log.Folder(entry) != h.folder || log.OldName(entry) != h.oldName) continue;
        if (StateOf({entry, h.folder, h.oldName, h.newName}, path) == FileState::kHome) session.Remove(entry);
    }
    session.Finish();
}

// whole: false when the log could be read only in part, which is said
// after the entries read, with their number.
int List(const TRenameLog& log, bool whole, const Options& options) {
    const OutputForm form = FormOf(options);
    std::u16string path;
    std::size_t shown = 0;
    for (int number = 0, count = EntryCount(log); number < count; ++number) {
        const Entry e = EntryAt(log, number);
        const FileState state = StateOf(e, path);
        if (options.missing && !Gone(state)) continue;
        WriteRecord(EntryRecord(e, state), form);
        ++shown;
    }
    if (whole) return kDone;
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
            for (int number = 0, count = EntryCount(inMemory); number < count; ++number) {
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
                const Entry e{entry, log.Folder(entry), log.OldName(entry), inMemory.EntryLine(entry, 2)};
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

// Runs the command's pass; a preview (-n) runs the same pass on paper: the
// log read as it stands, without the lock, and nothing on the disk changed.
int RunOnLog(const Request& request, FileNames files) {
    // The files are taken before the log is read, and the list they came
    // from let go before the log's text takes its room.
    ConsoleMessages notices;
    PaperFiles paper;
    const bool preview = request.options.dryRun;
    std::optional<RenameLogFile> opened;
    if (preview) {
        opened.emplace(std::u16string(kRenameLogFileName), notices, paper);
    } else {
        opened.emplace(std::u16string(kRenameLogFileName), notices);
    }
    RenameLogFile& log = *opened;
    // Another user's log or lock is not used, nor is its use previewed: that
    // user could change the log, or empty it of these entries.
    for (const std::u16string& own : {FullPath(kRenameLogFileName), log.LockPath()}) {
        if (const FileError error = CheckNotAnotherUsers(own, FileOperation::kOpen)) {
            Report(NoticeText(FileErrorNotice(error)));
            return kNotAllDone;
        }
    }
    // Another copy's pass may take long: the wait is said at once, and lasts
    // as long as that copy holds the log, unless --wait says otherwise.
    ConsoleWait wait;
    log.WaitWith(wait);
    log.HoldAs(HolderKind::kConsole);
    const std::optional<unsigned> seconds = request.options.waitSeconds;
    log.WaitUpTo(seconds ? *seconds * 1000 : LockWaitPlan::kNoTimeout);
    log.MarkIntake();
    Intake intake;
    if (request.command == Command::kRename || request.command == Command::kRestore) {
        const FileNames taken = std::move(files);
        intake = TakeFiles(taken, request.options.keepGoing);
    }
    log.LoadAtStart();
    int status = kDone;
    switch (request.command) {
    case Command::kRename: status = Rename(log, std::move(intake), request.options); break;
    case Command::kRestore: status = Restore(log, std::move(intake.rows), intake.refusals, request.options); break;
    case Command::kRestoreAll: {
        std::vector<std::u16string> missing;
        std::vector<HomeEntry> home;
        RowStore rows = EveryRestorable(log.InMemory(), missing, home);
        // Before any file goes back: an older entry may take one home away from its old name.
        RemoveHome(log, home);
        status = Restore(log, std::move(rows), missing, request.options);
        break;
    }
    case Command::kForget: status = Forget(log, files, request.options); break;
    default: throw std::logic_error("not a command on the log");
    }
    // As the window does at exit; the file is read again under the lock
    // first, so another copy's new entries keep it.
    if (!preview && log.InMemory().Count() == 0) log.SaveAtExit();
    return status;
}

// The log as the file holds it, read without the lock and without changing
// anything: what a preview goes by. whole: false when only a part could be
// read (the entries before a damage).
bool PeekAtLog(TRenameLog& log, bool& whole) {
    const std::u16string name(kRenameLogFileName);
    if (!VersionOf(name).exists) return true;
    // Read straight into units, as the log itself reads: a large log's text
    // is then never held twice.
    std::u16string units;
    std::size_t size = 0;
    if (const FileError error = ReadWholeFile(name, units, size, RenameLogFile::MaxLogFileBytes())) {
        Report(NoticeText(FileErrorNotice(error)));
        return false;
    }
    LogText text = DecodeLogText(units, size);
    whole = text.complete;
    log.Assign(std::move(text));
    // An entry cut short at its end is shown with what it has; one cut by
    // the damage is not an entry of the log's.
    while (whole && log.Count() % TRenameLog::kEntryLines != 0) log.Add(u"");
    return true;
}

void ReportWrongUsage(std::u16string_view message) {
    Report(message);
    WriteErrorLine(Texts().tryHelp);
}

int RunCommand(const std::vector<Argument>& args) {
    const auto parsed = ParseArguments(args);
    if (const auto* wrong = std::get_if<cli::UsageError>(&parsed)) {
        ReportWrongUsage(wrong->message);
        return kWrongUsage;
    }
    const Request& request = std::get<Request>(parsed);
    if (request.command == Command::kHelp) {
        WriteOutputLine(Texts().usage);
        return kDone;
    }
    if (request.command == Command::kVersion) {
        WriteOutputLine(std::u16string(kProgram) + u" " + FromUtf8(DTM_VERSION));
        return kDone;
    }
    try {
        FileNames files;
        if (!NamedFiles(request, files)) return kNotAllDone;
        if (request.command == Command::kList) {
            // Read as it stands, like a preview: a list makes no file, not
            // even the lock, and needs no right to write in the folder.
            TRenameLog log;
            bool whole = true;
            return PeekAtLog(log, whole) ? List(log, whole, request.options) : kNotAllDone;
        }
        return RunOnLog(request, std::move(files));
    } catch (const AppError& error) {
        Report(error.notice() ? NoticeText(*error.notice()) : error.message());
    } catch (const std::exception& error) {
        Report(FromUtf8(error.what()));
    }
    return kNotAllDone;
}

}  // namespace

int RunConsoleProgram(const std::vector<Argument>& args) {
    ChooseLanguage(UserReadsJapanese());
    const int status = RunCommand(args);
    // Output lost is a failure too, said once the work is done and the log
    // is as it should be; when standard error is what fails, the status
    // alone says it.
    const std::u16string failure = FinishOutput();
    if (failure.empty()) return status;
    Report(FormatText(Texts().writeError, {failure}));
    return status == kDone ? kNotAllDone : status;
}

}  // namespace dtm::cli
