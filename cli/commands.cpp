#include "cli/commands.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include "cli/console.h"
#include "cli/file_rows.h"
#include "cli/progress.h"
#include "cli/texts.h"
#include "core/app_error.h"
#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "core/stamp.h"
#include "fileops/file_presence.h"
#include "fileops/utf.h"

namespace dtm::cli {
namespace {

constexpr char16_t kTab = u'\t';

std::function<void(std::u16string_view)> TerminalWriter() {
    if (!ErrorIsTerminal()) return nullptr;
    return [](std::u16string_view text) { WriteErrorText(text); };
}

// The log's lines by entry: folder, old name, new name.
template <typename Visit>
void ForEachEntry(const RenameLogFile& log, Visit visit) {
    const std::vector<std::u16string> lines = log.InMemory().Lines();
    for (std::size_t i = 0; i + 2 < lines.size(); i += TRenameLog::kEntryLines) visit(lines[i], lines[i + 1], lines[i + 2]);
}

// One pass over rows from the command line or the log, with the console's
// progress line and messages.
class Batch {
public:
    Batch(std::vector<PendingRow> rows, std::function<void(const PendingRow&)> removed)
        : progress_(rows.size(), clock_, TerminalWriter()),
          rows_(std::move(rows),
                [this, removed = std::move(removed)](const PendingRow& row) {
                    if (removed) {
                        // On a shared terminal a result line starts on a line of its own.
                        if (outputShared_) progress_.Clear();
                        removed(row);
                    }
                    progress_.Step();
                }),
          messages_(&rows_, &progress_) {}

    FileRows& rows() { return rows_; }
    ConsoleMessages& messages() { return messages_; }
    StampMaker& stamps() { return stamps_; }

    // The exit status once the pass is over. refused: the file after the
    // rows, which the pass was not given; it is reported when the pass got
    // through every row before it.
    int Status(const std::optional<std::u16string>& refused) {
        progress_.Clear();
        // A pass that stopped early has said why.
        if (rows_.Count() > 0) return kNotAllDone;
        if (refused) {
            Report(*refused);
            return kNotAllDone;
        }
        return messages_.any() ? kNotAllDone : kDone;
    }

private:
    SystemClock clock_;
    StampMaker stamps_{clock_};
    bool outputShared_ = ErrorIsTerminal() && OutputIsTerminal();
    Progress progress_;
    FileRows rows_;
    ConsoleMessages messages_;
};

// The new name of a file the pass has just renamed. Its entry is among the
// last ones: the pass writes the entries of a group of files before it
// renames them. Of two entries for the same file (named twice), the one
// whose new name is on the disk is this rename's.
std::u16string NewNameOf(const RenameLogFile& log, const PendingRow& row) {
    const TRenameLog& lines = log.InMemory();
    for (int entry = lines.LastEntry(); entry >= 0; --entry) {
        if (lines.EntryLine(entry, 0) != row.folder || lines.EntryLine(entry, 1) != row.name) continue;
        const std::u16string newName(lines.EntryLine(entry, 2));
        if (lines.FindEntry(newName) == entry && FileExists(row.folder + newName)) return newName;
    }
    throw std::logic_error("a renamed file without its entry");
}

int Rename(RenameLogFile& log, const std::vector<Argument>& files) {
    Intake intake = TakeFiles(files);
    Batch batch(std::move(intake.rows), [&log](const PendingRow& row) {
        WriteOutputLine(row.folder + row.name + kTab + row.folder + NewNameOf(log, row));
    });
    RunRenamePass(batch.rows(), log, batch.stamps(), batch.messages());
    return batch.Status(intake.refusal);
}

int Restore(RenameLogFile& log, const std::vector<Argument>& files) {
    Intake intake = TakeFiles(files);
    Batch batch(std::move(intake.rows), nullptr);
    RunRestorePass(batch.rows(), log, batch.messages());
    return batch.Status(intake.refusal);
}

int RestoreAll(RenameLogFile& log) {
    std::vector<PendingRow> rows;
    bool missing = false;
    ForEachEntry(log, [&](const std::u16string& folder, const std::u16string&, const std::u16string& newName) {
        if (FileExists(folder + newName)) {
            rows.push_back({newName, folder});
        } else {
            Report(FormatText(text::kEntryFileMissing, {folder + newName}));
            missing = true;
        }
    });
    Batch batch(std::move(rows), nullptr);
    RunRestorePass(batch.rows(), log, batch.messages());
    const int status = batch.Status(std::nullopt);
    return missing ? kNotAllDone : status;
}

int List(const RenameLogFile& log) {
    ForEachEntry(log, [](const std::u16string& folder, const std::u16string& oldName, const std::u16string& newName) {
        const bool present = FileExists(folder + newName);
        WriteOutputLine(folder + kTab + oldName + kTab + newName + kTab +
                        std::u16string(present ? text::kPresent : text::kMissing));
    });
    return kDone;
}

int RunOnLog(const Request& request) {
    ConsoleMessages notices(nullptr, nullptr);
    RenameLogFile log(std::u16string(kRenameLogFileName), notices);
    log.LoadAtStart();
    int status = kDone;
    switch (request.command) {
    case Command::kRename: status = Rename(log, request.files); break;
    case Command::kRestore: status = Restore(log, request.files); break;
    case Command::kRestoreAll: status = RestoreAll(log); break;
    case Command::kList: status = List(log); break;
    default: throw std::logic_error("not a command on the log");
    }
    // As the window does at exit; the file is read again under the lock
    // first, so another copy's new entries keep it.
    if (log.InMemory().Count() == 0) log.SaveAtExit();
    return status;
}

}  // namespace

int RunConsoleProgram(const std::vector<Argument>& args) {
    const auto parsed = ParseArguments(args);
    if (const auto* wrong = std::get_if<UsageError>(&parsed)) {
        Report(wrong->message);
        WriteErrorLine(text::kUsage);
        return kWrongUsage;
    }
    const Request& request = std::get<Request>(parsed);
    if (request.command == Command::kHelp) {
        WriteOutputLine(text::kUsage);
        return kDone;
    }
    if (request.command == Command::kVersion) {
        WriteOutputLine(std::u16string(text::kProgram) + u" " + FromUtf8(DTM_VERSION));
        return kDone;
    }
    try {
        return RunOnLog(request);
    } catch (const AppError& error) {
        Report(error.message());
    } catch (const std::exception& error) {
        Report(FromUtf8(error.what()));
    }
    return kNotAllDone;
}

}  // namespace dtm::cli
