// The date-time-tick stamp that makes a renamed file's name:
// YYYYMMDD-hhmmss-T, T being the millisecond tick counter written as a
// signed 32-bit number with at least eight digits.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/seams.h"
#include "fileops/clock.h"

namespace dtm {

using StampBuffer = std::array<char, 64>;

// Fills the zero-filled buffer with the stamp for the reading.
void MakeStamp(StampBuffer& buffer, const ClockReading& reading);

// Makes the stamps of one run. When the clock and the tick counter have not
// moved since the last stamp (the counter moves only every 10-16 ms, a rename
// takes about one), the tick field is raised past the last one so that no two
// stamps of the run are the same text.
class StampMaker {
public:
    explicit StampMaker(Clock& clock) : clock_(clock) {}
    std::u16string Next() {
        std::u16string stamp;
        AppendNext(stamp);
        return stamp;
    }
    // The next stamp, added at the end of out: a pass makes its names in a
    // buffer it keeps.
    void AppendNext(std::u16string& out);

private:
    Clock& clock_;
    bool any_ = false;
    std::tm lastTime_{};            // the calendar time of the last stamp
    std::u16string lastDateTime_;   // its YYYYMMDD-hhmmss- part
    std::uint32_t lastTick_ = 0;
};

}  // namespace dtm
