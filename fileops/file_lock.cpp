#include "fileops/file_lock.h"

#include <chrono>
#include <thread>

namespace dtm {

int FileLock::Acquire(std::u16string_view lockPath, unsigned timeoutMs, std::u16string& error) {
    const auto start = std::chrono::steady_clock::now();
    bool busy = false;
    while (TryAcquire(lockPath, busy, error) != 0) {
        if (!busy || std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(timeoutMs)) return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace dtm
