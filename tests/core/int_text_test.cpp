/*
 * Feeds a table of setting texts to SettingToInteger and checks which are read as 32-bit integers
 * and which give the fallback.
 */
#include <gtest/gtest.h>

#include "core/int_text.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

TEST(SettingToInteger, ReadsDecimalAndHexadecimalAndRejectsTheRest) {
    constexpr int kFallback = 0;
    // Hexadecimal may fill all 32 bits, so $FFFFFFFF is -1, while decimal ends at 2147483647.
    // Leading blanks pass but trailing ones do not, and a minus sign goes with $ but not with 0x.
    const struct {
        std::u16string text;
        int value;
    } cases[] = {
        {u"666", 666},          {u"-120", -120},        {u"+7", 7},
        {u"  12", 12},          {u"\t-5", -5},          {u"0x20", 32},
        {u"0X1f", 31},          {u"$20", 32},           {u"x20", 32},
        {u"X7fFFffFF", 2147483647},                    {u"-$20", -32},
        {u"$FFFFFFFF", -1},     {u"0xFFFFFFFF", -1},    {u"2147483647", 2147483647},
        {u"-2147483648", -2147483647 - 1},
        // No integer: the fallback.
        {u"", kFallback},       {u"0x", kFallback},     {u"$", kFallback},
        {u"12 ", kFallback},    {u"1e3", kFallback},    {u"abc", kFallback},
        {u"2147483648", kFallback},                    {u"-2147483649", kFallback},
        {u"$100000000", kFallback},                    {u"0x0x5", kFallback},
        {u"-0x10", kFallback},  {u"- 5", kFallback},    {u"１２", kFallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.text));
        EXPECT_EQ(SettingToInteger(c.text, kFallback), c.value);
    }
    // With 0 as the fallback, a fixed 0 for bad text would pass too; 354 shows the caller's value
    // comes back.
    EXPECT_EQ(SettingToInteger(u"oops", 354), 354);
}

}  // namespace
}  // namespace dtm
