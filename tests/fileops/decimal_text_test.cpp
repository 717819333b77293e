/*
 * Checks the exact UTF-16 digits DecimalText gives for signed and unsigned integers, mainly at
 * their limits.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>

#include "fileops/decimal_text.h"

namespace dtm {
namespace {

TEST(DecimalText, WritesEveryIntegerTypeInFull) {
    EXPECT_EQ(DecimalText(0), u"0");
    EXPECT_EQ(DecimalText(-7), u"-7");
    // The magnitude 2147483648 is one more than int can hold, so negating the value before taking
    // its digits would overflow.
    EXPECT_EQ(DecimalText(std::numeric_limits<int>::min()), u"-2147483648");
    EXPECT_EQ(DecimalText(std::numeric_limits<long long>::min()), u"-9223372036854775808");
    EXPECT_EQ(DecimalText(std::numeric_limits<unsigned long long>::max()), u"18446744073709551615");
    EXPECT_EQ(DecimalText(std::size_t{1000}), u"1000");
    EXPECT_EQ(DecimalText(4294967295ul), u"4294967295");
}

}  // namespace
}  // namespace dtm
