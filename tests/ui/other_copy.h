// Another copy of the program holding the log's lock until the window says
// in its caption that it waits; it then lets go. Meanwhile it asks the
// window for its caption with a time limit, which only a window that
// handles its messages answers.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "fileops/file_lock.h"

namespace dtm::test {

class OtherCopy {
public:
    // window finds the window to watch; it may not exist yet. A copy of a
    // known kind writes itself into the lock file as its holder.
    OtherCopy(const std::u16string& lockPath, std::function<HWND()> window, HolderKind kind = HolderKind::kUnknown);
    ~OtherCopy() { Stop(); }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    // Ends the watch, letting go of the lock if it is still held.
    void Stop();

    // The caption that said the window waits; empty when none did.
    const std::u16string& waitingCaption() const { return waitingCaption_; }
    // Whether every button of the window was off when it said so.
    bool buttonsOff() const { return buttonsOff_; }

private:
    void Watch();

    FileLock lock_;
    std::function<HWND()> window_;
    std::u16string waitingCaption_;
    bool buttonsOff_ = false;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

}  // namespace dtm::test
