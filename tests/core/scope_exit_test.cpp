/*
 * Checks that a ScopeExit callable waits until its scope is left, then runs once, whether by the
 * closing brace or by an exception unwinding it.
 */
#include "core/scope_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace dtm {
namespace {

TEST(ScopeExitTest, RunsOnceWhenTheScopeEndsHoweverItEnds) {
    int ran = 0;
    {
        const ScopeExit count([&] { ++ran; });
        EXPECT_EQ(ran, 0);
    }
    EXPECT_EQ(ran, 1);
    try {
        const ScopeExit count([&] { ++ran; });
        throw std::runtime_error("thrown");
    } catch (const std::runtime_error&) {
        EXPECT_EQ(ran, 2);
    }
    EXPECT_EQ(ran, 2);
}

}  // namespace
}  // namespace dtm
