#include <gtest/gtest.h>

#include <string>

#include "fileops/utf.h"

namespace dtm {
namespace {

// Each piece after every number of ASCII units before it, so that it falls
// at every place of the conversion's runs of ASCII, with ASCII after it.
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
    for (const auto& piece : pieces) {
        for (std::size_t before = 0; before <= 9; ++before) {
            SCOPED_TRACE(std::string(piece.what) + " after " + std::to_string(before));
            const std::u16string text = ascii.substr(0, before) + piece.units + u"xyz";
            const std::string head(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(before));
            std::string exact = "unchanged";
            if (piece.bytes.empty()) {
                EXPECT_FALSE(ToUtf8Exactly(text, exact));
                EXPECT_EQ(ToUtf8(text), head + "\xEF\xBF\xBD" + "xyz");
            } else {
                EXPECT_TRUE(ToUtf8Exactly(text, exact));
                EXPECT_EQ(exact, head + piece.bytes + "xyz");
                EXPECT_EQ(ToUtf8(text), exact);
                EXPECT_EQ(FromUtf8(exact), text);
            }
        }
    }
    EXPECT_EQ(ToUtf8(u""), "");
    EXPECT_EQ(ToUtf8(ascii), "abcdefghij");
}

}  // namespace
}  // namespace dtm
