#include "dialog_catcher.h"

#include <utility>

namespace dtm::test {
namespace {

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

std::u16string TextOf(HWND window) {
    wchar_t buffer[4096] = {};
    ::GetWindowTextW(window, buffer, 4096);
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

struct Search {
    DWORD processId;
    HWND found = nullptr;
};

BOOL CALLBACK FindBox(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, 16);
    if (pid == search->processId && ::IsWindowVisible(window) && std::wstring(className) == L"#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

DialogCatcher::DialogCatcher(DWORD processId) : processId_(processId), thread_([this] { Watch(); }) {}

DialogCatcher::~DialogCatcher() {
    stop_ = true;
    thread_.join();
}

void DialogCatcher::Watch() {
    HWND answered = nullptr;
    while (!stop_) {
        Search search{processId_};
        ::EnumWindows(&FindBox, reinterpret_cast<LPARAM>(&search));
        if (search.found && search.found != answered) {
            const HWND textControl = ::GetDlgItem(search.found, kMessageBoxTextId);
            ShownBox box{TextOf(search.found), textControl ? TextOf(textControl) : std::u16string()};
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                boxes_.push_back(std::move(box));
            }
            answered = search.found;
            ::PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        } else if (!search.found) {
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
            if (boxes_.size() >= count) return true;
        }
        if (::GetTickCount() - start > timeoutMs) return false;
        ::Sleep(20);
    }
}

}  // namespace dtm::test
