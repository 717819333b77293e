#include "fileops/clock.h"

#include <time.h>

namespace dtm {

ClockReading ReadSystemClock() {
    ClockReading reading;
    const std::time_t now = std::time(nullptr);
    // A pass reads the clock for every file: the local time is worked out
    // once a second.
    thread_local std::time_t last = -1;
    thread_local std::tm local{};
    if (now != last) {
        ::localtime_r(&now, &local);  // honours TZ
        last = now;
    }
    reading.local = local;
    reading.tick = ReadSystemTick();
    return reading;
}

std::uint32_t ReadSystemTick() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long long ms =
        static_cast<unsigned long long>(ts.tv_sec) * 1000u + static_cast<unsigned long long>(ts.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

}  // namespace dtm
