// Result records on standard output, in the form a script asked for: text
// fields separated by tabs with what would break a line escaped, fields
// ended by NUL, or one JSON object a line.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dtm::cli {

enum class OutputForm { kText, kNull, kJson };

struct Options;
// The form the options ask for.
OutputForm FormOf(const Options& options);

// A field with its JSON key, and a record's fields.
using Field = std::pair<std::string_view, std::u16string_view>;
using Record = std::vector<Field>;

// The record as it goes out, line end included.
std::u16string FormatRecord(std::span<const Field> record, OutputForm form);
// Written out; a record of a line a file is formatted in a buffer kept for
// the next.
void WriteRecord(std::span<const Field> record, OutputForm form);
void WriteRecord(std::initializer_list<Field> record, OutputForm form);
// A record FormatRecord made, written out.
void WriteFormatted(std::u16string_view text, OutputForm form);
// A rename's record, its old and its new path, of a file in folder: the
// same as WriteRecord of the two paths, with the folder's part of a text
// line made once for the files of one folder.
void WriteRenameRecord(std::u16string_view folder, std::u16string_view name, std::u16string_view newName,
                       OutputForm form);

// "\t", "\n", "\r" and "\\" for a tab, a line feed, a carriage return and a
// backslash (where names may hold one: not on Windows, where it separates
// folders): a line of fields stays one line with its own fields.
std::u16string Escaped(std::u16string_view field);

}  // namespace dtm::cli
