// Answers the message boxes a test provokes: a watcher thread finds each one
// while it is up, records its caption and text, and presses OK.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dtm::test {

struct ShownBox {
    std::u16string caption;
    std::u16string text;
};

class DialogCatcher {
public:
    // Watches the boxes of the given process (this one by default).
    explicit DialogCatcher(DWORD processId = ::GetCurrentProcessId());
    ~DialogCatcher();
    DialogCatcher(const DialogCatcher&) = delete;
    DialogCatcher& operator=(const DialogCatcher&) = delete;

    // The boxes answered so far, oldest first; Take also forgets them.
    std::vector<ShownBox> Take();
    // Waits up to the timeout for at least count boxes to have been answered.
    bool WaitFor(std::size_t count, DWORD timeoutMs);

private:
    void Watch();

    DWORD processId_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<ShownBox> boxes_;
    std::thread thread_;
};

}  // namespace dtm::test
