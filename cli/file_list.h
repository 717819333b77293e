// The files a command reads from a list (--from): one a line, or ended by
// NUL, from a file or from standard input.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace dtm::cli {

// The files a command names: its arguments, or the names in a list's bytes
// (--from), taken apart one at a time, so that a list of many thousand names
// is never held as as many strings.
class FileNames {
public:
    FileNames() = default;
    explicit FileNames(std::vector<Argument> arguments);
    FileNames(std::string list, bool nullSeparated);

    // Hands each name to each, in order, until it returns false.
    void ForEach(const std::function<bool(const Argument&)>& each) const;
    // At most how many names there are, and how many UTF-16 units they hold in all.
    std::size_t MostNames() const noexcept { return mostNames_; }
    std::size_t MostUnits() const noexcept { return mostUnits_; }

private:
    std::vector<Argument> arguments_;
    std::string list_;
    bool fromList_ = false;
    bool nullSeparated_ = false;
    std::size_t mostNames_ = 0;
    std::size_t mostUnits_ = 0;
};

// The names in a list's bytes. A list of lines is UTF-8 (a name that is not
// UTF-8 is kept as not encodable, to be refused by name), after an optional
// mark EF BB BF, or UTF-16LE after the mark FF FE; lines end with LF or
// CR LF. With nullSeparated, names end with NUL, may hold line breaks and
// are bytes exactly as given: no mark of any kind is looked for. Empty names
// are skipped.
std::vector<Argument> NamesInList(std::string_view bytes, bool nullSeparated);

// Reads the list named by from ("-" for standard input); false, with the
// system's words in error, when it cannot be read.
bool ReadFileList(const Argument& from, bool nullSeparated, FileNames& names, std::u16string& error);

}  // namespace dtm::cli
