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

}  // namespace dtm
