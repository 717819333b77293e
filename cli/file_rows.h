// The files named on the command line, as the renaming passes see them, and
// the messages of a pass, as the console shows them.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/progress.h"
#include "core/seams.h"

namespace dtm::cli {

// The rows for the files, in the order given, up to the first one that
// cannot be handled (missing, not a file, a name the log cannot hold, a
// path the system would not take as written); that one is refused with the
// text saying why. Each row is under the file's long name.
struct Intake {
    std::vector<PendingRow> rows;
    std::optional<std::u16string> refusal;
};
Intake TakeFiles(const std::vector<Argument>& files);

// Each removed row is reported to removed before it goes.
class FileRows final : public PendingList {
public:
    FileRows(std::vector<PendingRow> rows, std::function<void(const PendingRow&)> removed)
        : rows_(std::move(rows)), removed_(std::move(removed)) {}
    std::size_t Count() const override { return rows_.size() - next_; }
    PendingRow First() const override { return rows_[next_]; }
    std::optional<PendingRow> Row(std::size_t i) const override {
        if (next_ + i >= rows_.size()) return std::nullopt;
        return rows_[next_ + i];
    }
    void RemoveFirst() override;

private:
    std::vector<PendingRow> rows_;
    std::size_t next_ = 0;
    std::function<void(const PendingRow&)> removed_;
};

// "dovetailmoss-cli: text" on standard error.
void Report(std::u16string_view text);

// A pass's messages on standard error. The window shows its list beside a
// message; here a message that does not name its file is preceded by the
// path of the row it is about, which is the first one.
class ConsoleMessages final : public MessageSink {
public:
    ConsoleMessages(const PendingList* rows, Progress* progress) : rows_(rows), progress_(progress) {}
    void Show(std::u16string_view text) override;
    bool any() const noexcept { return shown_ > 0; }

private:
    const PendingList* rows_;
    Progress* progress_;
    std::size_t shown_ = 0;
};

}  // namespace dtm::cli
