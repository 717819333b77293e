/*
 * Pins down the text of a stamp and the way successive stamps stay distinct. MakeStamp turns one
 * clock reading into text; StampMaker reads its clock at each Next() and raises a tick that has
 * not moved past the last one. Changing the frozen clock's reading between calls makes both exact
 * to test.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/stamp.h"
#include "support/fakes.h"

namespace dtm {
namespace {

using test::FrozenClock;

TEST(Stamp, FormatsDateTimeAndSignedTick) {
    const struct {
        std::uint32_t tick;
        const char* text;
    } cases[] = {
        {1234, "20260105-030405-00001234"},
        {0, "20260105-030405-00000000"},
        {123456789, "20260105-030405-123456789"},
        {2147483647u, "20260105-030405-2147483647"},
        {2147483648u, "20260105-030405--2147483648"},  // past 2^31 ms of uptime
        {4294967295u, "20260105-030405--00000001"},
    };
    const FrozenClock clock(2026, 1, 5, 3, 4, 5, 0);
    for (const auto& c : cases) {
        ClockReading reading = clock.reading;
        reading.tick = c.tick;
        StampBuffer buffer;
        // Filled beforehand so that the loop below shows MakeStamp itself zeroes everything after
        // the text.
        buffer.fill('x');
        MakeStamp(buffer, reading);
        EXPECT_STREQ(buffer.data(), c.text);
        const std::size_t length = std::string(buffer.data()).size();
        // Date, time and two hyphens take 16 characters, the tick 8 to 11.
        EXPECT_TRUE(length >= 24 && length <= 27);
        for (std::size_t i = length; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '\0');
    }
}

TEST(Stamp, NoTwoStampsOfARunAreTheSame) {
    FrozenClock clock(2026, 12, 15, 23, 59, 59, 500);
    StampMaker stamps(clock);
    EXPECT_EQ(stamps.Next(), u"20261215-235959-00000500");
    EXPECT_EQ(stamps.Next(), u"20261215-235959-00000501");  // frozen: raised by one
    clock.reading.tick = 501;
    EXPECT_EQ(stamps.Next(), u"20261215-235959-00000502");  // moved, but not past the last
    clock.reading.tick = 516;
    EXPECT_EQ(stamps.Next(), u"20261215-235959-00000516");  // real value once it is ahead
    clock.reading.local.tm_sec = 58;  // clock set back: the date-time differs, the tick stands
    clock.reading.tick = 516;
    EXPECT_EQ(stamps.Next(), u"20261215-235958-00000516");

    clock.reading.tick = 2147483647u;
    clock.reading.local.tm_sec = 0;
    EXPECT_EQ(stamps.Next(), u"20261215-235900-2147483647");
    EXPECT_EQ(stamps.Next(), u"20261215-235900--2147483648");
}

TEST(Stamp, TicksWithinOneSecondAreWrittenAsTheFullFormatWritesThem) {
    FrozenClock clock(2026, 12, 15, 23, 59, 59, 0);
    StampMaker stamps(clock);
    // Uses up tick 0, so the loop starts within a second already stamped.
    stamps.Next();
    // Each tick is ahead of the last, 0 following 4294967295 by wrapping, so none is raised and
    // MakeStamp's text must match.
    for (const std::uint32_t tick : {1u, 99999999u, 100000000u, 999999999u, 1000000000u, 2147483647u, 2147483648u,
                                     2147483649u, 4294967295u, 0u}) {
        clock.reading.tick = tick;
        StampBuffer full;
        MakeStamp(full, clock.reading);
        EXPECT_EQ(stamps.Next(), std::u16string(full.data(), full.data() + std::string(full.data()).size()));
    }
}

TEST(Stamp, SystemClockGivesAPlausibleStamp) {
    SystemClock clock;
    StampMaker stamps(clock);
    std::set<std::u16string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::u16string s = stamps.Next();
        ASSERT_GE(s.size(), 24u);
        EXPECT_EQ(s.substr(0, 2), u"20");
        EXPECT_EQ(s[8], u'-');
        EXPECT_EQ(s[15], u'-');
        seen.insert(s);
    }
    // Calls sharing a tick would shrink the set if it were not raised.
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace dtm
