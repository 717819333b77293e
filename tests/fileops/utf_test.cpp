#include <gtest/gtest.h>

#include <string>

#include "fileops/utf.h"

namespace dtm {
namespace {

// Each piece, twice, after every number of ASCII units before it and
// between, so that it falls at every place of the conversions' runs of
// ASCII (eight or four units, or eight bytes, a turn), with ASCII after it.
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
    const std::u16string ascii = u"abcdefghijklmnopq";
    const auto head = [&](std::size_t n) { return std::string(ascii.begin(), ascii.begin() + static_cast<std::ptrdiff_t>(n)); };
    for (const auto& piece : pieces) {
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t between = 0; between <= 17; ++between) {
                SCOPED_TRACE(std::string(piece.what) + " after " + std::to_string(before) + " and " + std::to_string(between));
                const std::u16string text = ascii.substr(0, before) + piece.units + ascii.substr(0, between) + piece.units + u"xyz";
                std::string exact = "unchanged";
                std::string room(3 * text.size(), '?');  // as much as ToUtf8ExactlyAt is promised
                const char* const end = ToUtf8ExactlyAt(text, room.data());
                if (piece.bytes.empty()) {
                    EXPECT_FALSE(ToUtf8Exactly(text, exact));
                    EXPECT_EQ(end, nullptr);
                    EXPECT_EQ(ToUtf8(text), head(before) + "\xEF\xBF\xBD" + head(between) + "\xEF\xBF\xBD" + "xyz");
                    // A byte no UTF-8 starts with, where the unpaired unit was.
                    const std::string malformed = head(before) + "\xFF" + head(between) + "\xFF" + "xyz";
                    EXPECT_EQ(FromUtf8(malformed), ascii.substr(0, before) + u"\uFFFD" + ascii.substr(0, between) + u"\uFFFD" + u"xyz");
                } else {
                    EXPECT_TRUE(ToUtf8Exactly(text, exact));
                    EXPECT_EQ(exact, head(before) + piece.bytes + head(between) + piece.bytes + "xyz");
                    ASSERT_NE(end, nullptr);
                    EXPECT_EQ(std::string(room.data(), static_cast<std::size_t>(end - room.data())), exact);
                    EXPECT_EQ(ToUtf8(text), exact);
                    EXPECT_EQ(FromUtf8(exact), text);
                }
            }
        }
    }
    EXPECT_EQ(ToUtf8(u""), "");
    EXPECT_EQ(ToUtf8(ascii), "abcdefghijklmnopq");
}

// Bytes come in exactly or not at all: every malformed sequence is refused,
// wherever it stands, and a U+FFFD that is spelt out is taken as itself.
TEST(Utf8, OnlyWellFormedBytesComeInExactly) {
    const struct {
        const char* what;
        std::string bytes;
        std::u16string units;  // empty when refused
    } cases[] = {
        {"a spelt-out U+FFFD", "\xEF\xBF\xBD", u"\uFFFD"},
        {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a byte no sequence starts with", "\xFF", u""},
        {"a lone continuation byte", "\x80", u""},
        {"a cut-off sequence", "\xE5\xA0", u""},
        {"an overlong slash", "\xC0\xAF", u""},
        {"a surrogate spelt out", "\xED\xA0\x80", u""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u""},
    };
    for (const auto& c : cases) {
        for (const std::string& around : {std::string(), std::string("ab")}) {
            SCOPED_TRACE(std::string(c.what) + (around.empty() ? "" : " between ASCII"));
            std::u16string out;
            const bool exact = FromUtf8Exactly(around + c.bytes + around, out);
            EXPECT_EQ(exact, !c.units.empty());
            if (exact) {
                EXPECT_EQ(out, FromUtf8(around) + c.units + FromUtf8(around));
            }
        }
    }
}

}  // namespace
}  // namespace dtm
