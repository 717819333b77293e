// Result records on standard output, in the form a script asked for: text
// fields separated by tabs with what would break a line escaped, fields
// ended by NUL, or one JSON object a line.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dtm::cli {

enum class OutputForm { kText, kNull, kJson };

// A record's fields, each with its JSON key.
using Record = std::vector<std::pair<std::string_view, std::u16string_view>>;

// The record as it goes out, line end included.
std::u16string FormatRecord(const Record& record, OutputForm form);
void WriteRecord(const Record& record, OutputForm form);
// A record FormatRecord made, written out.
void WriteFormatted(std::u16string text, OutputForm form);

// "\t", "\n", "\r" and "\\" for a tab, a line feed, a carriage return and a
// backslash (where names may hold one: not on Windows, where it separates
// folders): a line of fields stays one line with its own fields.
std::u16string Escaped(std::u16string_view field);

}  // namespace dtm::cli
