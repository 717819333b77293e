#include "cli/batch.h"

#include <functional>
#include <utility>

#include "cli/commands.h"
#include "cli/console.h"
#include "cli/console_messages.h"
#include "cli/file_rows.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/report.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "core/stamp.h"

namespace dtm::cli {
namespace {

std::function<void(std::u16string_view)> TerminalWriter() {
    if (!ErrorIsTerminal()) return nullptr;
    return [](std::u16string_view text) { WriteErrorText(text); };
}

// folder + name in path, reusing its room: one path a file, without a new string each.
const std::u16string& Joined(std::u16string& path, std::u16string_view folder, std::u16string_view name) {
    return path.assign(folder).append(name);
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

}  // namespace

int Rename(RenameLogFile& log, TakenFiles named, const Options& options) {
    const OutputForm form = FormOf(options);
    Batch batch(std::move(named.rows),
                {[form](std::u16string_view folder, std::u16string_view name, std::u16string_view newName) {
                     WriteRenameRecord(folder, name, newName, form);
                 },
                 nullptr, nullptr});
    batch.Run([&] { RunRenamePass(batch.rows(), log, batch.stamps(), batch.messages()); }, options.keepGoing);
    return batch.Status(named.refusals);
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

}  // namespace dtm::cli
