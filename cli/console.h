// The console program's standard output and error. Text is UTF-16 inside
// the program; each platform writes it in the form its consoles, pipes and
// files expect.
#pragma once

#include <string>
#include <string_view>

namespace dtm::cli {

// A line of results on standard output.
void WriteOutputLine(std::u16string_view line);
// Text on standard output as it is, without a line end.
void WriteOutputText(std::u16string_view text);
// A line on standard error.
void WriteErrorLine(std::u16string_view line);
// Text on standard error as it is, without a line end: for a status line
// that is redrawn in place.
void WriteErrorText(std::u16string_view text);
bool ErrorIsTerminal();
// Sends what standard output still holds; then the system's words for the
// first write to standard output or error that failed, or empty when none did.
std::u16string FinishOutput();
// All of standard input, as bytes; false, with the system's words, when it
// cannot be read.
bool ReadStandardInput(std::string& bytes, std::u16string& error);
bool OutputIsTerminal();

}  // namespace dtm::cli
