// The files a command reads from a list (--from): one a line, or ended by
// NUL, from a file or from standard input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace dtm::cli {

// The names in a list's bytes: UTF-8 (a name that is not UTF-8 is kept as
// not encodable, to be refused by name), or UTF-16LE after the mark FF FE.
// Lines end with LF or CR LF; with nullSeparated, names end with NUL and may
// hold line breaks. Empty names are skipped.
std::vector<Argument> NamesInList(std::string_view bytes, bool nullSeparated);

// Reads the list named by from ("-" for standard input); false, with the
// system's words in error, when it cannot be read.
bool ReadFileList(const Argument& from, bool nullSeparated, std::vector<Argument>& names, std::u16string& error);

}  // namespace dtm::cli
