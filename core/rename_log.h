// The rename log: the record that lets a renamed file get its old name back.
// A flat list of lines in entries of three (folder, old name, new name),
// kept in memory during a run and carried between runs in a UTF-16 file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/hash_index.h"
#include "core/log_format.h"

namespace dtm {

inline constexpr std::u16string_view kRenameLogFileName = u"dovetailmoss_rename.txt";

// One entry of the log, by its three lines.
struct LogEntry {
    std::u16string_view folder, oldName, newName;
};

// The lines are held in one piece of text, not a string each, so that a log
// of many thousand entries loads and saves in single linear passes. A line
// seen through Get or EntryLine stays valid until the log is next changed.
class TRenameLog {
public:
    // Entries are three lines from a position that is a multiple of three;
    // lines after the last complete entry belong to none.
    static constexpr int kEntryLines = 3;

    void Clear() { Assign(LogText{}); }
    // Room for entries more entries holding units more units in all, made at
    // once: text grown by doubling holds, while it moves, its old copy
    // beside the new one.
    void Reserve(std::size_t entries, std::size_t units);
    void Assign(LogText text);
    int Count() const noexcept { return static_cast<int>(text_.lines.size()) - kEntryLines * removed_; }
    // A line of the log's own text is copied first: the text may move.
    void Add(std::u16string_view line);
    std::u16string_view Get(int i) const;
    // Whether text lies in the log's own text, which any change may move.
    bool Holds(std::u16string_view text) const noexcept {
        const std::u16string_view units = text_.units;
        return text.data() >= units.data() && text.data() < units.data() + units.size();
    }

    // The entry whose new name is newName as the file system compares names,
    // -1 when none is; in constant expected time whatever the log's size.
    // Entry numbers stay valid until Assign, Clear or Compact is called.
    int FindEntry(std::u16string_view newName) const;
    std::u16string_view EntryLine(int entry, int line) const {
        return Line(static_cast<std::size_t>(entry * kEntryLines + line));
    }
    // How many complete entries the log holds, and entry e of them, removed
    // entries skipped (as Get counts lines).
    int EntryCount() const noexcept { return std::min(LastEntry() + 1, Count() / kEntryLines); }
    LogEntry Entry(int e) const {
        const int first = e * kEntryLines;
        return {Get(first), Get(first + 1), Get(first + 2)};
    }
    void RemoveEntry(int entry);
    // Drops entry and every one after it outright, with any lines after
    // them: for entries just added, none of them removed.
    void DropFrom(int entry);
    int LastEntry() const noexcept { return static_cast<int>(text_.lines.size()) / kEntryLines - 1; }
    // Removed entries stay in the text, marked, so that removing one costs
    // little; this sweeps them out in one go, in place, and renumbers the
    // entries.
    void Compact();

    // Writes the log file's bytes for these lines, in pieces, through write;
    // returns write's first failure.
    FileError WriteTo(const PieceWriter& write) const;

private:
    std::u16string_view Line(std::size_t i) const {
        const auto& line = text_.lines[i];
        return std::u16string_view(text_.units).substr(line.start, line.length);
    }
    bool Removed(std::size_t line) const noexcept {
        const std::size_t entry = line / kEntryLines;
        return entry < removedEntry_.size() && removedEntry_[entry];
    }
    // Where line i of the log lies in the text, removed entries skipped.
    std::size_t Position(int i) const;
    void IndexEntry(int entry) const;
    void UnindexEntry(int entry) const;

    LogText text_;
    std::vector<char> removedEntry_;
    int removed_ = 0;
    // The look-up cache: entries by the hash of their new name (see
    // FileNameHash), checked against the name itself when found; built when
    // first needed.
    mutable HashIndex index_;
    mutable bool indexed_ = false;
};

}  // namespace dtm
