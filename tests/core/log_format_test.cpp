#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log_format.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

// UTF-16LE bytes of the text, without a byte-order mark.
std::string Le(std::u16string_view text) {
    std::string out;
    for (char16_t u : text) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

const std::string kBom = "\xFF\xFE";

TEST(LogFormat, DecodesEveryLineEndingAndBothStarts) {
    using Lines = std::vector<std::u16string>;
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF with BOM", kBom + Le(u"C:\\写真\\\r\nあ.jpg\r\nb.jpg\r\n"), {u"C:\\写真\\", u"あ.jpg", u"b.jpg"}},
        {"no BOM", Le(u"a\r\nb\r\n"), {u"a", u"b"}},
        {"bare LF", kBom + Le(u"a\nb\n"), {u"a", u"b"}},
        {"bare CR", kBom + Le(u"a\rb\r"), {u"a", u"b"}},
        {"mixed, empty lines kept", Le(u"a\r\r\n\nb"), {u"a", u"", u"", u"b"}},
        {"LF CR is two endings", Le(u"a\n\rb"), {u"a", u"", u"b"}},
        {"last line unterminated", Le(u"a\r\nb"), {u"a", u"b"}},
        {"stops at U+0000", kBom + Le(std::u16string(u"a\r\nb\0c\r\nd\r\n", 10)), {u"a", u"b"}},
        {"odd last byte ignored", kBom + Le(u"ab") + "x", {u"ab"}},
        {"BOM only", kBom, {}},
        {"empty", "", {}},
        {"one byte", "\xFF", {}},
        {"BOM not at start is text", Le(u"a") + kBom, {u"a\uFEFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeLog(c.bytes), c.lines);
    }
}

TEST(LogFormat, EncodesBomAndCrLfAfterEveryLine) {
    const std::vector<std::u16string> lines = {u"D:\\", u"日本語 ファイル.txt", u"", u"dovetailmoss20261215-000000-00000001.txt"};
    const std::string bytes = EncodeLog(lines);
    std::size_t expected = 2;
    for (const auto& l : lines) expected += 2 * l.size() + 4;
    EXPECT_EQ(bytes.size(), expected);
    EXPECT_EQ(bytes, kBom + Le(u"D:\\\r\n日本語 ファイル.txt\r\n\r\ndovetailmoss20261215-000000-00000001.txt\r\n"));
    EXPECT_EQ(DecodeLog(bytes), lines);
}

TEST(LogFormat, BareEndingsSaveBackAsCrLf) {
    const auto lines = DecodeLog(Le(u"a\nb\rc"));
    EXPECT_EQ(EncodeLog(lines), kBom + Le(u"a\r\nb\r\nc\r\n"));
}

}  // namespace
}  // namespace dtm
