// The rename log: the record that lets a renamed file get its old name back.
// A flat list of lines in entries of three (folder, old name, new name),
// kept in memory during a run and carried between runs in a UTF-16 file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dtm {

inline constexpr std::u16string_view kRenameLogFileName = u"dovetailmoss_rename.txt";

class TRenameLog {
public:
    void Clear() { lines_.clear(); }
    void Assign(std::vector<std::u16string> lines) { lines_ = std::move(lines); }
    int Count() const noexcept { return static_cast<int>(lines_.size()); }
    void Add(std::u16string line) { lines_.push_back(std::move(line)); }
    const std::u16string& Get(int i) const { return lines_.at(static_cast<std::size_t>(i)); }
    // Lines after i move up by one.
    void Delete(int i);
    // The first line equal to text when letter case is ignored; -1 when none is.
    int IndexOf(std::u16string_view text) const;

    // Entries are three lines from a position that is a multiple of three;
    // lines after the last complete entry belong to none.
    static constexpr int kEntryLines = 3;
    // The position of the first new-name line (the third of a complete entry)
    // equal to name when letter case is ignored; -1 when there is none.
    int IndexOfNewName(std::u16string_view name) const;
    // Removes the three lines of the entry that starts at position first.
    void DeleteEntry(int first);

    // Replaces the contents with the file's lines. Throws AppError with the
    // "cannot open" text when the file cannot be read; the contents then stay.
    void Load(std::u16string_view fileName);
    // Writes every line to the file, replacing it. Throws AppError with the
    // "cannot create" text when that fails.
    void Save(std::u16string_view fileName) const;

    const std::vector<std::u16string>& Lines() const noexcept { return lines_; }

private:
    std::vector<std::u16string> lines_;
};

}  // namespace dtm
