// The window's notices as the renaming passes give them: each one in a
// message box.
#pragma once

#include "core/seams.h"
#include "texts/window_text.h"
#include "ui/framework/application.h"

namespace dtm::ui {

class MessageBoxSink final : public MessageSink {
public:
    void Tell(const Notice& notice) override { ShowMessage(WindowText(notice)); }
};

}  // namespace dtm::ui
