#include "core/stamp.h"

#include <cstdio>
#include <cstring>

namespace dtm {
namespace {

// Length of the YYYYMMDD-hhmmss- part.
constexpr std::size_t kDateTimeLength = 16;

}  // namespace

void MakeStamp(StampBuffer& buffer, const ClockReading& reading) {
    buffer.fill('\0');
    const std::tm& t = reading.local;
    std::snprintf(buffer.data(), buffer.size(), "%.4d%.2d%.2d-%.2d%.2d%.2d-%.8d", t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<std::int32_t>(reading.tick));
}

std::u16string StampMaker::Next() {
    ClockReading reading = clock_.Read();
    StampBuffer buffer;
    MakeStamp(buffer, reading);
    const bool sameSecond =
        any_ && std::memcmp(buffer.data(), lastDateTime_.data(), kDateTimeLength) == 0;
    // The counter only goes forward (modulo 2^32); a tick not past the last
    // one in the same second would repeat or go back to an earlier stamp.
    if (sameSecond && static_cast<std::int32_t>(reading.tick - lastTick_) <= 0) {
        reading.tick = lastTick_ + 1;
        MakeStamp(buffer, reading);
    }
    any_ = true;
    lastDateTime_ = buffer;
    lastTick_ = reading.tick;
    return std::u16string(buffer.data(), buffer.data() + std::strlen(buffer.data()));
}

}  // namespace dtm
