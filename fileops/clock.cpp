/*
 * Joins a calendar time, kept until the second changes, with a tick read anew each time.
 */
#include "fileops/clock.h"

namespace dtm {

ClockReading ReadSystemClock() {
    SystemClockReader once;
    return once.Read();
}

ClockReading SystemClockReader::Read() {
    const std::time_t now = std::time(nullptr);
    // Without read_, a first reading at time 0 would match second_ and return an unfilled local_.
    if (!read_ || now != second_) {
        local_ = LocalTimeOf(now);
        second_ = now;
        read_ = true;
    }
    ClockReading reading;
    reading.local = local_;
    reading.tick = ReadSystemTick();
    return reading;
}

}  // namespace dtm
