// When repeated work falls due, against a clock that moves only when the
// test moves it, across the wrap of the tick counter.
#include <gtest/gtest.h>

#include "core/pacer.h"
#include "support/fakes.h"

namespace dtm {
namespace {

TEST(PacerTest, WorkFallsDueAfterTheFirstWaitThenWaitsLongerTheMoreItCosts) {
    test::FrozenClock clock{2026, 12, 15, 9, 30, 0, 0xFFFFFF00u};
    const auto at = [&](std::uint32_t elapsed) { clock.reading.tick = 0xFFFFFF00u + elapsed; };
    Pacer pacer(clock, {250, 250, 40, 1000});

    struct Step {
        std::uint32_t at;   // when Due is asked
        bool due;
        std::uint32_t cost; // how long the work then takes
    };
    // Costs of 2 ms, 10 ms and 50 ms wait 250 (the least), 400 and 1000 (the most).
    const Step steps[] = {
        {0, false, 0},     {249, false, 0}, {250, true, 2},    {501, false, 0},  {502, true, 10},
        {911, false, 0},   {912, true, 50}, {1961, false, 0},  {1962, true, 0},
    };
    for (const Step& step : steps) {
        at(step.at);
        EXPECT_EQ(pacer.Due(), step.due) << "at " << step.at;
        if (!step.due) continue;
        at(step.at + step.cost);
        pacer.Done();
    }

    // Made due, it is due at once; started again, it waits the first wait.
    pacer.MakeDue();
    EXPECT_TRUE(pacer.Due());
    pacer.Start();
    EXPECT_FALSE(pacer.Due());
    at(1962 + 250);
    EXPECT_TRUE(pacer.Due());
}

TEST(PacerTest, WithoutACostShareTheIntervalIsFixed) {
    test::FrozenClock clock{2026, 12, 15, 9, 30, 0, 0};
    Pacer pacer(clock, {500, 100});
    clock.reading.tick = 500;
    ASSERT_TRUE(pacer.Due());
    clock.reading.tick = 580;  // the work took 80 ms
    pacer.Done();
    clock.reading.tick = 679;
    EXPECT_FALSE(pacer.Due());
    clock.reading.tick = 680;
    EXPECT_TRUE(pacer.Due());
}

}  // namespace
}  // namespace dtm
