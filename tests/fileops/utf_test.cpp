#include <gtest/gtest.h>

#include <string>

#include "fileops/utf.h"

namespace dtm {
namespace {

// Each piece, twice, after every number of ASCII units before it and
// between, so that it falls at every place of the conversions' runs of
// ASCII (four units or eight bytes a turn), with ASCII after it.
TEST(Utf8, EachCharacterComesOutTheSameWhereverItFalls) {
    const struct {
        const char* what;
        std::u16string units;
        std::string bytes;  // what an exact conversion gives; empty when it fails
    } pieces[] = {
        {"two bytes", u"\u00E9", "\xC3\xA9"},
        {"three bytes", u"\u5831", "\xE5\xA0\xB1"},
        {"a surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"an unpaired surrogate", std::u16string(1, char16_t(0xD800)), ""},
    };
    const std::u16string ascii = u"abcdefghij";
    const auto head = [&](std::size_t n) { return std::string(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(n)); };
    for (const auto& piece : pieces) {
        for (std::size_t before = 0; before <= 9; ++before) {
            for (std::size_t between = 0; between <= 9; ++between) {
                SCOPED_TRACE(std::string(piece.what) + " after " + std::to_string(before) + " and " + std::to_string(between));
                const std::u16string text = ascii.substr(0, before) + piece.units + ascii.substr(0, between) + piece.units + u"xyz";
                std::string exact = "unchanged";
                if (piece.bytes.empty()) {
                    EXPECT_FALSE(ToUtf8Exactly(text, exact));
                    EXPECT_EQ(ToUtf8(text), head(before) + "\xEF\xBF\xBD" + head(between) + "\xEF\xBF\xBD" + "xyz");
                    // A byte no UTF-8 starts with, where the unpaired unit was.
                    const std::string malformed = head(before) + "\xFF" + head(between) + "\xFF" + "xyz";
                    EXPECT_EQ(FromUtf8(malformed), ascii.substr(0, before) + u"\uFFFD" + ascii.substr(0, between) + u"\uFFFD" + u"xyz");
                } else {
                    EXPECT_TRUE(ToUtf8Exactly(text, exact));
                    EXPECT_EQ(exact, head(before) + piece.bytes + head(between) + piece.bytes + "xyz");
                    EXPECT_EQ(ToUtf8(text), exact);
                    EXPECT_EQ(FromUtf8(exact), text);
                }
            }
        }
    }
    EXPECT_EQ(ToUtf8(u""), "");
    EXPECT_EQ(ToUtf8(ascii), "abcdefghij");
}

}  // namespace
}  // namespace dtm
