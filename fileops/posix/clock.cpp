/*
 * Gives local calendar time and a millisecond tick from the monotonic clock.
 */
#include "fileops/clock.h"

#include <time.h>

namespace dtm {

std::tm LocalTimeOf(std::time_t moment) {
    std::tm local{};
    ::localtime_r(&moment, &local);  // honours TZ
    return local;
}

std::uint32_t ReadSystemTick() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    const unsigned long long ms =
        static_cast<unsigned long long>(ts.tv_sec) * 1000u + static_cast<unsigned long long>(ts.tv_nsec) / 1000000u;
    // Keeps the low 32 bits, so the tick wraps after about 49.7 days.
    return static_cast<std::uint32_t>(ms);
}

}  // namespace dtm
