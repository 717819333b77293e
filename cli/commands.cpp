#include "cli/commands.h"

#include <optional>
#include <stdexcept>

#include "cli/batch.h"
#include "cli/console.h"
#include "cli/console_messages.h"
#include "cli/file_list.h"
#include "cli/language.h"
#include "cli/lock_wait.h"
#include "cli/log_browsing.h"
#include "cli/output.h"
#include "cli/report.h"
#include "cli/row_store.h"
#include "cli/taken_files.h"
#include "cli/texts.h"
#include "core/app_error.h"
#include "core/intake.h"
#include "core/log_view.h"
#include "core/notice.h"
#include "core/paper_files.h"
#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "fileops/absolute_path.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/utf.h"
#include "texts/format_text.h"

namespace dtm::cli {
namespace {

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
    log.NoteOwnFilesBeforeIntake();
    TakenFiles named;
    if (request.command == Command::kRename || request.command == Command::kRestore) {
        const FileNames taken = std::move(files);
        named = TakeFiles(taken, request.options.keepGoing);
    }
    log.LoadAtStart();
    int status = kDone;
    switch (request.command) {
    case Command::kRename: status = Rename(log, std::move(named), request.options); break;
    case Command::kRestore: status = Restore(log, std::move(named.rows), named.refusals, request.options); break;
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
    case Command::kHelp:
    case Command::kVersion:
    case Command::kList: throw std::logic_error("not a command on the log");
    }
    // As the window does at exit; the file is read again under the lock
    // first, so another copy's new entries keep it.
    if (!preview && log.InMemory().Count() == 0) log.SaveAtExit();
    return status;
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
            LogView log;
            if (const FileError error = log.Read(kRenameLogFileName)) {
                Report(NoticeText(FileErrorNotice(error)));
                return kNotAllDone;
            }
            return List(log, request.options);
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

