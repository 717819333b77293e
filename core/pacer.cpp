/*
 * Counts each wait from the end of the work, so slow work does not use up its own pause.
 */
#include "core/pacer.h"

#include <algorithm>

namespace dtm {

void Pacer::Start() {
    last_ = clock_.Tick();
    wait_ = plan_.firstMs;
}

bool Pacer::Due() {
    const std::uint32_t now = clock_.Tick();
    if (now - last_ < wait_) return false;
    began_ = now;
    return true;
}

void Pacer::Done() {
    last_ = clock_.Tick();
    const std::uint64_t cost = last_ - began_;
    wait_ = plan_.intervalMs;
    if (plan_.costShare > 0) {
        const std::uint64_t share = cost * plan_.costShare;
        // With costShare 20, intervalMs 100 and longestMs 2000, 30 ms of work waits 600.
        wait_ = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(share, plan_.intervalMs, plan_.longestMs));
    }
}

}  // namespace dtm
