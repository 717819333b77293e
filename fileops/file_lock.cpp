#include "fileops/file_lock.h"

#include <chrono>

namespace dtm {

LockAttempt FileLock::Acquire(std::u16string_view lockPath, unsigned timeoutMs, const std::function<void()>& pause) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        LockAttempt attempt = TryAcquire(lockPath);
        if (attempt.result != LockResult::kBusy || !pause ||
            std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) {
            return attempt;
        }
        pause();
    }
}

}  // namespace dtm
