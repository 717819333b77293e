// The rows a pass goes through, and what became of each, as the console
// tells it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>

#include "cli/row_store.h"
#include "core/seams.h"

namespace dtm::cli {

// What became of each row, as the pass tells it: renamed (with the new
// name), restored (with where to), or left.
class FileRows final : public PendingList {
public:
    struct Events {
        std::function<void(std::u16string_view folder, std::u16string_view name, std::u16string_view newName)> renamed;
        std::function<void(std::u16string_view folder, std::u16string_view name, std::u16string_view target)> restored;
        std::function<void()> each;  // any row that leaves
    };
    FileRows(RowStore rows, Events events) : rows_(std::move(rows)), events_(std::move(events)) {}
    std::size_t Count() const override { return rows_.size() - next_; }
    void CopyRow(std::size_t i, PendingRow& row) const override { rows_.CopyRow(next_ + i, row); }
    void RemoveFirst() override;
    void Renamed(std::u16string_view newName) override;
    void Restored(std::u16string_view target) override;

private:
    RowStore rows_;
    std::size_t next_ = 0;
    Events events_;
};

}  // namespace dtm::cli
