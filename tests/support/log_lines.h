// The rename log as a string a line, as tests, the benchmarks and the fuzzer
// make its files and read them back; the program itself keeps the lines in
// one piece of text and writes its file through LogWriter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/log_format.h"
#include "core/rename_log.h"

namespace dtm {

inline std::vector<std::u16string> DecodeLog(std::string_view bytes) {
    const LogText text = DecodeLogText(bytes);
    std::vector<std::u16string> lines;
    lines.reserve(text.lines.size());
    for (const auto& line : text.lines) lines.push_back(text.units.substr(line.start, line.length));
    return lines;
}

// The lines alone, each followed by CR LF: what an append adds to a log file.
inline std::string EncodeLines(const std::vector<std::u16string>& lines) {
    std::size_t size = 0;
    for (const auto& line : lines) size += 2 * line.size() + 4;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines) AppendLine(out, line);
    return out;
}

// A whole log file: the byte-order mark, then every line followed by CR LF.
inline std::string EncodeLog(const std::vector<std::u16string>& lines) { return "\xFF\xFE" + EncodeLines(lines); }

// The log's lines in order, removed entries left out.
inline std::vector<std::u16string> LinesOf(const TRenameLog& log) {
    std::vector<std::u16string> lines;
    lines.reserve(static_cast<std::size_t>(log.Count()));
    for (int i = 0; i < log.Count(); ++i) lines.emplace_back(log.Get(i));
    return lines;
}

}  // namespace dtm
