// The rename log's file read back as a string a line, as tests and the fuzzer
// compare it; the program itself keeps the lines in one piece of text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/log_format.h"

namespace dtm {

inline std::vector<std::u16string> DecodeLog(std::string_view bytes) {
    const LogText text = DecodeLogText(bytes);
    std::vector<std::u16string> lines;
    lines.reserve(text.lines.size());
    for (const auto& line : text.lines) lines.push_back(text.units.substr(line.start, line.length));
    return lines;
}

}  // namespace dtm
