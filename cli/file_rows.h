// The files named on the command line, as the renaming passes see them, and
// the messages of a pass, as the console shows them.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/progress.h"
#include "core/seams.h"

namespace dtm::cli {

// The rows for the files, in the order given, each under the file's long
// name. A file that cannot be handled (missing, not a file, named twice, a
// name the log cannot hold, a path the system would not take as written) is
// refused with the text saying why: the first one ends the intake, unless
// keepGoing, which goes on and refuses each.
struct Intake {
    std::vector<PendingRow> rows;
    std::vector<std::u16string> refusals;
};
Intake TakeFiles(const std::vector<Argument>& files, bool keepGoing);

// What became of each row, as the pass tells it: renamed (with the new
// name), restored (with where to), or left.
class FileRows final : public PendingList {
public:
    struct Events {
        std::function<void(const PendingRow&, std::u16string_view newName)> renamed;
        std::function<void(const PendingRow&, std::u16string_view target)> restored;
        std::function<void()> each;  // any row that leaves
    };
    FileRows(std::vector<PendingRow> rows, Events events) : rows_(std::move(rows)), events_(std::move(events)) {}
    std::size_t Count() const override { return rows_.size() - next_; }
    PendingRow Row(std::size_t i) const override { return rows_[next_ + i]; }
    void RemoveFirst() override;
    void Renamed(std::u16string_view newName) override;
    void Restored(std::u16string_view target) override;

private:
    std::vector<PendingRow> rows_;
    std::size_t next_ = 0;
    Events events_;
};

// "dovetailmoss-cli: text" on standard error, in the user's language.
void Report(std::u16string_view text);

// A pass's messages on standard error. The window shows its list beside a
// message; here a message about a file that does not name it is preceded by
// the file's path, and the system's reason follows the window's words.
class ConsoleMessages final : public MessageSink {
public:
    explicit ConsoleMessages(Progress* progress = nullptr) : progress_(progress) {}
    void Show(std::u16string_view text) override;
    void ShowAbout(std::u16string_view text, std::u16string_view path, std::u16string_view reason) override;
    bool any() const noexcept { return shown_ > 0; }

private:
    void Said(std::u16string_view text);
    Progress* progress_;
    std::size_t shown_ = 0;
};

}  // namespace dtm::cli
