// The window's list and message box as the renaming passes see them.
#pragma once

#include "core/seams.h"
#include "ui/framework/application.h"
#include "ui/framework/controls.h"

namespace dtm::ui {

// Column 1 holds the file name, column 2 its folder.
class ListViewRows final : public PendingList {
public:
    explicit ListViewRows(const TListView& list) : list_(list) {}
    std::size_t Count() const override { return static_cast<std::size_t>(list_.Count()); }
    PendingRow First() const override { return {list_.Text(0, 0), list_.Text(0, 1)}; }
    void RemoveFirst() override { list_.Delete(0); }

private:
    const TListView& list_;
};

class MessageBoxSink final : public MessageSink {
public:
    void Show(std::u16string_view text) override { ShowMessage(text); }
};

}  // namespace dtm::ui
