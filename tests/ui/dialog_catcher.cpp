/*
 * The watcher thread polls every 20 ms for a visible dialog of the process, stores what it says
 * and posts OK. The test's thread reads the same list through Take and WaitFor, so mutex_ guards
 * it on both sides.
 */
#include "dialog_catcher.h"

#include <utility>

#include "fileops/win32/wide.h"
#include "find_window.h"

namespace dtm::test {
namespace {

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

std::u16string TextOf(HWND window) {
    wchar_t buffer[4096] = {};
    ::GetWindowTextW(window, buffer, 4096);
    return win32::FromWide(buffer);
}

}  // namespace

// thread_ is the last member declared, so the list, mutex and stop flag exist before Watch starts.
DialogCatcher::DialogCatcher(DWORD processId) : processId_(processId), thread_([this] { Watch(); }) {}

DialogCatcher::~DialogCatcher() {
    stop_ = true;
    thread_.join();
}

void DialogCatcher::Watch() {
    HWND answered = nullptr;
    while (!stop_) {
        const HWND found = FindVisibleWindow(processId_, L"#32770");
        // A box can still be up after its OK is posted; remembering its handle keeps it from being
        // recorded twice.
        if (found && found != answered) {
            const HWND textControl = ::GetDlgItem(found, kMessageBoxTextId);
            ShownBox box{TextOf(found), textControl ? TextOf(textControl) : std::u16string()};
            {
                // Recorded before OK is posted, so a test that goes on when its box closes finds
                // it in the list.
                const std::lock_guard<std::mutex> lock(mutex_);
                boxes_.push_back(std::move(box));
            }
            answered = found;
            ::PostMessageW(found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else if (!found) {
            // The system may reuse a handle's value for a later box.
            answered = nullptr;
        }
        ::Sleep(20);
    }
}

std::vector<ShownBox> DialogCatcher::Take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(boxes_, {});
}

bool DialogCatcher::WaitFor(std::size_t count, DWORD timeoutMs) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Boxes already removed by Take no longer count.
            if (boxes_.size() >= count) return true;
        }
        // Unsigned subtraction survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(20);
    }
}

}  // namespace dtm::test
