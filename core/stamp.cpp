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

void StampMaker::AppendNext(std::u16string& out) {
    ClockReading reading = clock_.Read();
    const std::tm& t = reading.local;
    const bool sameSecond = any_ && t.tm_sec == lastTime_.tm_sec && t.tm_min == lastTime_.tm_min &&
                            t.tm_hour == lastTime_.tm_hour && t.tm_mday == lastTime_.tm_mday &&
                            t.tm_mon == lastTime_.tm_mon && t.tm_year == lastTime_.tm_year;
    // The counter only goes forward (modulo 2^32); a tick not past the last
    // one in the same second would repeat or go back to an earlier stamp.
    if (sameSecond && static_cast<std::int32_t>(reading.tick - lastTick_) <= 0) reading.tick = lastTick_ + 1;
    any_ = true;
    lastTick_ = reading.tick;
    if (!sameSecond) {
        StampBuffer buffer;
        MakeStamp(buffer, reading);
        lastTime_ = t;
        lastDateTime_.assign(buffer.data(), buffer.data() + kDateTimeLength);
        out.append(buffer.data(), buffer.data() + std::strlen(buffer.data()));
        return;
    }
    // Within a second only the tick changes: it alone is written, as
    // "%.8d" writes it, and the date-time part is the last one's.
    const std::int32_t tick = static_cast<std::int32_t>(reading.tick);
    std::uint32_t magnitude = tick < 0 ? 0u - reading.tick : reading.tick;
    char16_t digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    out.append(lastDateTime_);
    if (tick < 0) out += u'-';
    out.append(static_cast<std::size_t>(count < 8 ? 8 - count : 0), u'0');
    while (count > 0) out += digits[--count];
}

}  // namespace dtm
