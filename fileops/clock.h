// The system's clock: the local calendar time and a millisecond tick.
#pragma once

#include <cstdint>
#include <ctime>

namespace dtm {

struct ClockReading {
    std::tm local{};        // calendar time as localtime gives it (TZ honoured)
    std::uint32_t tick = 0; // milliseconds since system start, wrapping at 2^32
};

ClockReading ReadSystemClock();
std::uint32_t ReadSystemTick();
// The calendar time of a moment, as localtime gives it.
std::tm LocalTimeOf(std::time_t moment);

// Readings one after another, each as ReadSystemClock makes it: the calendar
// time is worked out again only once the second has changed, as a pass
// reads the clock for every new name, and localtime costs more than the
// rest of a reading.
class SystemClockReader {
public:
    ClockReading Read();

private:
    bool read_ = false;
    std::time_t second_ = 0;
    std::tm local_{};
};

}  // namespace dtm
