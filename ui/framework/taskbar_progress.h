// Progress on the window's taskbar button, where Windows offers it; does
// nothing where it does not.
#pragma once

#include <windows.h>

struct ITaskbarList3;

namespace dtm::ui {

class TaskbarProgress {
public:
    explicit TaskbarProgress(HWND window) noexcept;
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    void Show(unsigned long long done, unsigned long long total) noexcept;

private:
    HWND window_;
    ITaskbarList3* taskbar_ = nullptr;  // owned: released in the destructor
};

}  // namespace dtm::ui
