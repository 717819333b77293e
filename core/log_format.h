// The rename log's file format: UTF-16 little-endian text with a byte-order
// mark, every line ended by CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/file_io.h"

namespace dtm {

// The decoded text in one piece, with where each line lies in it: what a
// large log loads into without a string per line.
struct LogText {
    struct Line {
        std::uint32_t start;
        std::uint32_t length;
    };
    std::u16string units;
    std::vector<Line> lines;
    // False when bytes were left unread: a U+0000 and what follows it, or an odd last byte.
    bool complete = true;
    // True when the text is empty or ends with a line terminator, so that
    // lines appended to the file start lines of their own.
    bool terminated = true;
    // True when the file was UTF-8 (saved again by a text editor), so that
    // it must be written back as UTF-16.
    bool fromUtf8 = false;
};
// Reads the file's bytes as UTF-16LE whether or not they start with the
// byte-order mark FF FE. CR LF, a lone CR and a lone LF all end a line; text
// after a last terminator makes no extra empty line. Decoding stops at the
// first U+0000 and ignores an odd last byte.
// A file without FF FE that holds no zero byte cannot be a log's UTF-16,
// whose folders hold ASCII: it is read as UTF-8 (a log a text editor saved
// again) when it is valid UTF-8, and counts as incomplete otherwise.
LogText DecodeLogText(std::string_view bytes);
// The same for a file read straight into units (see ReadWholeFile): a
// UTF-16LE log's units are taken over, not copied, and its text keeps the
// mark before it. units keeps the file's bytes when the text is incomplete,
// for a copy to be kept aside.
LogText DecodeLogText(std::u16string& units, std::size_t bytes);

// The UTF-16LE units the bytes hold, an odd last byte left out.
std::u16string Utf16LeUnits(std::string_view bytes);

// One line and its CR LF, added at the end of out: what is appended to a
// log file.
void AppendLine(std::string& out, std::u16string_view line);

// The byte-order mark, then every line followed by CR LF, written in
// pieces: each fills one buffer,
// reused for the next, and goes to write as soon as it is full, so that a
// log of any size needs no buffer of its own size. (Memory touched for the
// first time is slow under Wine, and a large log's would be all new.)
class LogWriter {
public:
    static constexpr std::size_t kPieceBytes = 256 * 1024;

    explicit LogWriter(const PieceWriter& write);
    LogWriter(const LogWriter&) = delete;
    LogWriter& operator=(const LogWriter&) = delete;

    void Line(std::u16string_view line);
    // Hands over the last piece. Returns the first failure of write; once
    // one failed, nothing more was handed over.
    FileError Finish();

private:
    void Put(std::u16string_view units);
    void HandOver();

    const PieceWriter& write_;
    std::string buffer_;
    std::size_t used_ = 0;
    FileError error_;
};

}  // namespace dtm
