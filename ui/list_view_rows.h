// The window's list and message box as the renaming passes see them.
#pragma once

#include <functional>

#include "core/seams.h"
#include "texts/window_text.h"
#include "ui/framework/application.h"
#include "ui/framework/controls.h"

namespace dtm::ui {

// Column 1 holds the file name, column 2 its folder. Each removed row, and
// each file renamed before its row is removed, is reported to removed,
// which a long pass uses to show its progress and answer messages; the pass
// stops at its next group once stopAsked says so.
class ListViewRows final : public PendingList {
public:
    ListViewRows(TListView& list, std::function<void()> removed, std::function<bool()> stopAsked)
        : list_(list), removed_(std::move(removed)), stopAsked_(std::move(stopAsked)) {}
    std::size_t Count() const override { return static_cast<std::size_t>(list_.Count()); }
    void CopyRow(std::size_t i, PendingRow& row) const override {
        const int index = static_cast<int>(i);
        row = {list_.Caption(index), list_.SubItem(index)};
    }
    void Renamed(std::u16string_view) override { RemoveFirst(); }
    void Renaming() override { removed_(); }
    void Restored(std::u16string_view) override { RemoveFirst(); }
    void RemoveFirst() override {
        list_.DeleteFirst();
        removed_();
    }
    bool StopAsked() const override { return stopAsked_(); }

private:
    TListView& list_;
    std::function<void()> removed_;
    std::function<bool()> stopAsked_;
};

class MessageBoxSink final : public MessageSink {
public:
    void Tell(const Notice& notice) override { ShowMessage(WindowText(notice)); }
};

}  // namespace dtm::ui
