// When a piece of work repeated during a long pass is due again: drawing
// the progress, handling the window's waiting messages. Time is the clock's
// millisecond tick, whose wrapping differences survive.
#pragma once

#include <cstdint>

#include "core/seams.h"

namespace dtm {

class Pacer {
public:
    struct Plan {
        std::uint32_t firstMs;     // from Start to the first time the work is due
        std::uint32_t intervalMs;  // from the end of the work to the next time, at least
        // The next time waits costShare times what the work took, when that
        // is longer, up to longestMs: so work that costs more is done less
        // often and takes about a costShare-th of the pass.
        std::uint32_t costShare = 0;
        std::uint32_t longestMs = 0;
    };

    Pacer(Clock& clock, Plan plan) : clock_(clock), plan_(plan) { Start(); }

    // The pass begins: the work is due firstMs from now.
    void Start();
    // Whether the work is due now. Once it says so, call Done when the work is.
    bool Due();
    void Done();
    // The work is due at once: what it shows was taken away.
    void MakeDue() noexcept { wait_ = 0; }

private:
    Clock& clock_;
    Plan plan_;
    std::uint32_t last_ = 0;   // when the work was last done (or the pass began)
    std::uint32_t wait_ = 0;   // from last_ to the next time it is due
    std::uint32_t began_ = 0;  // when Due last said yes
};

}  // namespace dtm
