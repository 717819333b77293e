// Platform services besides files: the clock, text comparison and the
// system's own error texts. One implementation per platform.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace dtm {

struct ClockReading {
    std::tm local{};        // calendar time as localtime gives it (TZ honoured)
    std::uint32_t tick = 0; // milliseconds since system start, wrapping at 2^32
};

ClockReading ReadSystemClock();

// Equality without regard to letter case, as the rename log's look-up uses it.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);
// A key for hashing: texts that SameTextIgnoringCase calls equal have equal keys.
std::string TextKey(std::u16string_view text);

// The system's message for an error code of the platform (GetLastError, errno).
std::u16string SystemErrorText(unsigned long code);

}  // namespace dtm
