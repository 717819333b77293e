// The console program's standard output and error. Text is UTF-16 inside
// the program; each platform writes it in the form its consoles, pipes and
// files expect.
#pragma once

#include <string_view>

namespace dtm::cli {

// A line of results on standard output.
void WriteOutputLine(std::u16string_view line);
// A line on standard error.
void WriteErrorLine(std::u16string_view line);
// Text on standard error as it is, without a line end: for a status line
// that is redrawn in place.
void WriteErrorText(std::u16string_view text);
bool ErrorIsTerminal();
bool OutputIsTerminal();

}  // namespace dtm::cli
