#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fileops/utf.h"
#include "support/bytes.h"
#include "support/log_lines.h"

namespace dtm {
namespace {

using test::kBom;
using test::Utf16Le;

TEST(LogFormat, DecodesEveryLineEndingAndBothStarts) {
    using Lines = std::vector<std::u16string>;
    const struct {
        const char* what;
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"CR LF with BOM", kBom + Utf16Le(u"C:\\写真\\\r\nあ.jpg\r\nb.jpg\r\n"), {u"C:\\写真\\", u"あ.jpg", u"b.jpg"}},
        {"no BOM", Utf16Le(u"a\r\nb\r\n"), {u"a", u"b"}},
        {"bare LF", kBom + Utf16Le(u"a\nb\n"), {u"a", u"b"}},
        {"bare CR", kBom + Utf16Le(u"a\rb\r"), {u"a", u"b"}},
        {"mixed, empty lines kept", Utf16Le(u"a\r\r\n\nb"), {u"a", u"", u"", u"b"}},
        {"LF CR is two endings", Utf16Le(u"a\n\rb"), {u"a", u"", u"b"}},
        {"last line unterminated", Utf16Le(u"a\r\nb"), {u"a", u"b"}},
        {"stops at U+0000", kBom + Utf16Le(std::u16string(u"a\r\nb\0c\r\nd\r\n", 10)), {u"a", u"b"}},
        {"odd last byte ignored", kBom + Utf16Le(u"ab") + "x", {u"ab"}},
        {"BOM only", kBom, {}},
        {"empty", "", {}},
        {"one byte", "\xFF", {}},
        {"BOM not at start is text", Utf16Le(u"a") + kBom, {u"a\uFEFF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeLog(c.bytes), c.lines);
    }
}

// Lines are cut eight or four units at a time: line ends at every place
// within and across words, beside units at or below CR that end nothing
// (U+0001, U+0009, U+000B, U+000C) and units that share a byte with CR or
// LF, and after runs long enough for eight-unit turns.
TEST(LogFormat, CutsLinesWhereverTheirEndsFall) {
    const std::u16string fillers[] = {u"\u0001a\u0009\u000B\u0D0D\u000C\u0A00b\u0D00", u"a\u0D0Dbc\u0A00defghij\u0D00klmnopq"};
    for (const std::u16string& filler : fillers) {
        for (const std::u16string_view end : {u"\r\n", u"\n", u"\r"}) {
            std::vector<std::u16string> lines;
            std::u16string text;
            for (std::size_t length = 0; length <= filler.size(); ++length) {
                lines.push_back(filler.substr(0, length));
                text.append(lines.back()).append(end);
            }
            SCOPED_TRACE(end.size() == 2 ? "CR LF" : end == u"\n" ? "LF" : "CR");
            EXPECT_EQ(DecodeLog(kBom + Utf16Le(text)), lines);
            EXPECT_EQ(DecodeLog(Utf16Le(text)), lines);
        }
    }
}

TEST(LogFormat, EncodesBomAndCrLfAfterEveryLine) {
    const std::vector<std::u16string> lines = {u"D:\\", u"日本語 ファイル.txt", u"", u"dovetailmoss20261215-000000-00000001.txt"};
    const std::string bytes = EncodeLog(lines);
    std::size_t expected = 2;
    for (const auto& l : lines) expected += 2 * l.size() + 4;
    EXPECT_EQ(bytes.size(), expected);
    EXPECT_EQ(bytes, kBom + Utf16Le(u"D:\\\r\n日本語 ファイル.txt\r\n\r\ndovetailmoss20261215-000000-00000001.txt\r\n"));
    EXPECT_EQ(DecodeLog(bytes), lines);
}

TEST(LogFormat, BareEndingsSaveBackAsCrLf) {
    const auto lines = DecodeLog(Utf16Le(u"a\nb\rc"));
    EXPECT_EQ(EncodeLog(lines), kBom + Utf16Le(u"a\r\nb\r\nc\r\n"));
}

// Written in pieces, the bytes are EncodeLog's wherever the pieces end, a
// line longer than a piece included, and every piece but the last is full.
// Once a piece is refused, nothing more is handed over.
TEST(LogFormat, TheLogWriterWritesEncodeLogsBytesInFullPieces) {
    const std::vector<std::u16string> lines = {u"C:\\写真\\", std::u16string(LogWriter::kPieceBytes, u'あ'), u"", u"b.jpg"};
    std::string written;
    std::vector<std::size_t> sizes;
    const PieceWriter write = [&](std::string_view piece) {
        written += piece;
        sizes.push_back(piece.size());
        return FileError();
    };
    LogWriter out(write);
    for (const auto& line : lines) out.Line(line);
    EXPECT_FALSE(out.Finish());
    EXPECT_EQ(written, EncodeLog(lines));
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(sizes[0], LogWriter::kPieceBytes);
    EXPECT_EQ(sizes[1], LogWriter::kPieceBytes);

    // A code of the stand-in's own, which the failure returned carries.
    constexpr unsigned long kFull = 4242;
    int calls = 0;
    const PieceWriter refuse = [&](std::string_view) {
        ++calls;
        return FileError(FileOperation::kReplace, u"log", kFull);
    };
    LogWriter failing(refuse);
    for (const auto& line : lines) failing.Line(line);
    const FileError failed = failing.Finish();
    EXPECT_EQ(failed.code(), kFull);
    EXPECT_EQ(failed.path(), u"log");
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace dtm
