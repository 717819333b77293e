/*
 * Keeps the log as one text and a table of lines, where kEntry lines in a row make an entry and
 * its last line is the name it is found by. Removing an entry only flags it, so entry numbers hold
 * until Compact closes the gaps. The hash index is built by the first FindEntry, then kept in step
 * by Add, RemoveEntry and DropFrom; Assign and Compact discard it.
 */
#include "core/rename_log.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <stdexcept>

#include "core/log_format.h"
#include "fileops/case_folding.h"

namespace dtm {
namespace {

constexpr std::size_t kEntry = TRenameLog::kEntryLines;

}  // namespace

void TRenameLog::Assign(LogText text) {
    text_ = std::move(text);
    // The division rounds down: lines of an unfinished last entry have no flag until Add completes
    // it.
    removedEntry_.assign(text_.lines.size() / kEntry, 0);
    removed_ = 0;
    index_.Clear();
    indexed_ = false;
}

void TRenameLog::Reserve(std::size_t entries, std::size_t units) {
    text_.units.reserve(text_.units.size() + units);
    text_.lines.reserve(text_.lines.size() + kEntry * entries);
    removedEntry_.reserve(removedEntry_.size() + entries);
    if (indexed_) index_.Reserve(index_.Size() + entries);
}

void TRenameLog::Add(std::u16string_view line) {
    if (Holds(line)) {
        // One of our own lines: copied before the text may move.
        Add(std::u16string(line));
        return;
    }
    // Line starts and lengths are 32-bit. The check comes before any change, so a refused line
    // leaves the log as it was.
    if (text_.units.size() + line.size() > UINT32_MAX) throw std::length_error("rename log too large");
    text_.lines.push_back({static_cast<std::uint32_t>(text_.units.size()), static_cast<std::uint32_t>(line.size())});
    text_.units += line;
    if (text_.lines.size() % kEntry == 0) {
        removedEntry_.push_back(0);
        if (indexed_) IndexEntry(LastEntry());
    }
}

std::size_t TRenameLog::Position(int i) const {
    const auto line = static_cast<std::size_t>(i);
    if (removed_ == 0) return line;
    std::size_t wanted = line / kEntry;
    for (std::size_t entry = 0; entry < removedEntry_.size(); ++entry) {
        if (removedEntry_[entry]) continue;
        if (wanted-- == 0) return entry * kEntry + line % kEntry;
    }
    // Past the last entry kept: the lines that belong to none.
    return line + kEntry * static_cast<std::size_t>(removed_);
}

std::u16string_view TRenameLog::Get(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("rename log line index");
    return Line(Position(i));
}

FileError TRenameLog::WriteTo(const PieceWriter& write) const {
    LogWriter out(write);
    for (std::size_t i = 0; i < text_.lines.size(); ++i) {
        if (removed_ == 0 || !Removed(i)) out.Line(Line(i));
    }
    return out.Finish();
}

void TRenameLog::Compact() {
    if (removed_ == 0) return;
    // In place, lines moved down over those removed: a large log's text is
    // never held twice, which a 32-bit process could not afford.
    std::size_t units = 0;
    std::size_t lines = 0;
    for (std::size_t i = 0; i < text_.lines.size(); ++i) {
        if (Removed(i)) continue;
        const LogText::Line line = text_.lines[i];
        // Lines lie in text order, so units never passes line.start and no line is overwritten
        // before it has been moved.
        std::copy_n(text_.units.begin() + line.start, line.length, text_.units.begin() + units);
        text_.lines[lines++] = {static_cast<std::uint32_t>(units), line.length};
        units += line.length;
    }
    text_.units.resize(units);
    text_.lines.resize(lines);
    // The entries are renumbered, and so the look-up is rebuilt when next needed.
    removedEntry_.assign(text_.lines.size() / kEntry, 0);
    removed_ = 0;
    index_.Clear();
    indexed_ = false;
}

void TRenameLog::IndexEntry(int entry) const {
    index_.Insert(FileNameHash(EntryLine(entry, kEntryLines - 1)), static_cast<std::uint32_t>(entry));
}

void TRenameLog::UnindexEntry(int entry) const {
    index_.Erase(FileNameHash(EntryLine(entry, kEntryLines - 1)), static_cast<std::uint32_t>(entry));
}

int TRenameLog::FindEntry(std::u16string_view newName) const {
    if (!indexed_) {
        index_.Clear();
        index_.Reserve(static_cast<std::size_t>(LastEntry() + 1));
        // Entries are numbered with the removed ones counted, as RemoveEntry and DropFrom expect,
        // not as Get counts lines.
        for (int entry = 0; entry <= LastEntry(); ++entry) {
            if (!removedEntry_[static_cast<std::size_t>(entry)]) IndexEntry(entry);
        }
        indexed_ = true;
    }
    // Equal hashes may be unequal names: the comparison has the last word,
    // and of the entries it matches the first in the log is the answer.
    int found = -1;
    index_.ForEach(FileNameHash(newName), [&](std::uint32_t number) {
        const int entry = static_cast<int>(number);
        if ((found < 0 || entry < found) && SameFileName(EntryLine(entry, kEntryLines - 1), newName)) found = entry;
    });
    return found;
}

void TRenameLog::RemoveEntry(int entry) {
    if (entry < 0 || entry > LastEntry() || removedEntry_[static_cast<std::size_t>(entry)]) {
        throw std::out_of_range("rename log entry");
    }
    // Only an index already built needs this; a later build passes over flagged entries.
    if (indexed_) UnindexEntry(entry);
    removedEntry_[static_cast<std::size_t>(entry)] = 1;
    ++removed_;
}

void TRenameLog::DropFrom(int entry) {
    if (entry < 0 || entry > LastEntry()) throw std::out_of_range("rename log entry");
    // All are checked before anything is cut, so a throw changes nothing. Cutting off a flagged
    // entry would leave removed_ counting a flag that is gone.
    for (int e = entry; e <= LastEntry(); ++e) {
        if (removedEntry_[static_cast<std::size_t>(e)]) throw std::logic_error("dropping a removed entry");
    }
    // This must come before the text is cut, as UnindexEntry hashes each entry's last line to find
    // what to erase.
    if (indexed_) {
        for (int e = entry; e <= LastEntry(); ++e) UnindexEntry(e);
    }
    const std::size_t first = static_cast<std::size_t>(entry) * kEntry;
    // Everything from the entry's first line goes, including lines of an unfinished entry at the
    // end.
    text_.units.resize(text_.lines[first].start);
    text_.lines.resize(first);
    removedEntry_.resize(static_cast<std::size_t>(entry));
}

}  // namespace dtm
