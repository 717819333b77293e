/*
 * Holds one taskbar object for its whole lifetime; when that cannot be created or initialised, the
 * pointer stays null and later calls do nothing. COM must already be initialised on the calling
 * thread.
 */
#include "ui/framework/taskbar_progress.h"

#include <shobjidl.h>

namespace dtm::ui {

TaskbarProgress::TaskbarProgress(HWND window) noexcept : window_(window) {
    void* taskbar = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3, &taskbar))) {
        taskbar_ = static_cast<ITaskbarList3*>(taskbar);
        if (FAILED(taskbar_->HrInit())) {
            taskbar_->Release();
            taskbar_ = nullptr;
        }
    }
}

TaskbarProgress::~TaskbarProgress() {
    if (!taskbar_) return;
    // Otherwise the button could keep showing the last progress after this object is gone.
    taskbar_->SetProgressState(window_, TBPF_NOPROGRESS);
    taskbar_->Release();
}

void TaskbarProgress::Show(unsigned long long done, unsigned long long total) noexcept {
    if (taskbar_) taskbar_->SetProgressValue(window_, done, total);
}

}  // namespace dtm::ui
