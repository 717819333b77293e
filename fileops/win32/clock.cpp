#include "fileops/clock.h"

#include <windows.h>

namespace dtm {

ClockReading ReadSystemClock() {
    ClockReading reading;
    const std::time_t now = std::time(nullptr);
    // The C runtime's localtime reads TZ when it is set.
    if (const std::tm* local = std::localtime(&now)) reading.local = *local;
    reading.tick = ReadSystemTick();
    return reading;
}

std::uint32_t ReadSystemTick() { return ::GetTickCount(); }

}  // namespace dtm
