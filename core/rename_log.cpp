#include "core/rename_log.h"

#include <algorithm>
#include <stdexcept>

#include "core/app_error.h"
#include "core/log_format.h"
#include "core/messages.h"
#include "fileops/fileops.h"
#include "fileops/system.h"

namespace dtm {
namespace {

constexpr std::size_t kEntry = TRenameLog::kEntryLines;

}  // namespace

void TRenameLog::Clear() { Assign({}); }

void TRenameLog::Assign(std::vector<std::u16string> lines) {
    lines_ = std::move(lines);
    removedEntry_.assign(lines_.size() / kEntry, 0);
    removed_ = 0;
    index_.clear();
    indexed_ = false;
}

void TRenameLog::Add(std::u16string line) {
    lines_.push_back(std::move(line));
    if (lines_.size() % kEntry == 0) {
        removedEntry_.push_back(0);
        if (indexed_) IndexEntry(LastEntry());
    }
}

const std::vector<std::u16string>& TRenameLog::Lines() const {
    Compact();
    return lines_;
}

void TRenameLog::Compact() const {
    if (removed_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::size_t entry = i / kEntry;
        if (entry < removedEntry_.size() && removedEntry_[entry]) continue;
        if (kept != i) lines_[kept] = std::move(lines_[i]);
        ++kept;
    }
    lines_.resize(kept);
    removedEntry_.assign(lines_.size() / kEntry, 0);
    removed_ = 0;
    // Entry numbers have moved.
    index_.clear();
    indexed_ = false;
}

void TRenameLog::Delete(int i) {
    Compact();
    if (i < 0 || i >= Count()) throw std::out_of_range("rename log line index");
    lines_.erase(lines_.begin() + i);
    Assign(std::move(lines_));
}

int TRenameLog::IndexOf(std::u16string_view text) const {
    const auto& lines = Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (SameTextIgnoringCase(lines[i], text)) return static_cast<int>(i);
    }
    return -1;
}

int TRenameLog::IndexOfNewName(std::u16string_view name) const {
    Compact();
    const int entry = FindEntry(name);
    return entry < 0 ? -1 : entry * kEntryLines + kEntryLines - 1;
}

void TRenameLog::DeleteEntry(int first) {
    Compact();
    if (first < 0 || first % kEntryLines != 0 || first + kEntryLines > Count()) {
        throw std::out_of_range("rename log entry position");
    }
    RemoveEntry(first / kEntryLines);
}

void TRenameLog::IndexEntry(int entry) const {
    index_[TextKey(EntryLine(entry, kEntryLines - 1))].push_back(entry);
}

int TRenameLog::FindEntry(std::u16string_view newName) const {
    if (!indexed_) {
        index_.clear();
        for (int entry = 0; entry <= LastEntry(); ++entry) {
            if (!removedEntry_[static_cast<std::size_t>(entry)]) IndexEntry(entry);
        }
        indexed_ = true;
    }
    const auto found = index_.find(TextKey(newName));
    if (found == index_.end()) return -1;
    // Equal keys mean equal text under the comparison; checking costs little
    // and keeps the answer the comparison's own.
    for (const int entry : found->second) {
        if (SameTextIgnoringCase(EntryLine(entry, kEntryLines - 1), newName)) return entry;
    }
    return -1;
}

void TRenameLog::RemoveEntry(int entry) {
    if (entry < 0 || entry > LastEntry() || removedEntry_[static_cast<std::size_t>(entry)]) {
        throw std::out_of_range("rename log entry");
    }
    if (indexed_) {
        auto found = index_.find(TextKey(EntryLine(entry, kEntryLines - 1)));
        if (found != index_.end()) {
            auto& entries = found->second;
            entries.erase(std::find(entries.begin(), entries.end(), entry));
            if (entries.empty()) index_.erase(found);
        }
    }
    removedEntry_[static_cast<std::size_t>(entry)] = 1;
    ++removed_;
}

void TRenameLog::Load(std::u16string_view fileName) {
    std::string bytes;
    std::u16string error;
    if (ReadWholeFile(fileName, bytes, error) != 0) {
        throw AppError(FormatText(text::kCannotOpenFile, {FullPath(fileName), error}));
    }
    Assign(DecodeLog(bytes));
}

void TRenameLog::Save(std::u16string_view fileName) const {
    std::u16string error;
    if (ReplaceFileContent(fileName, EncodeLog(Lines()), error) != 0) {
        throw AppError(FormatText(text::kCannotCreateFile, {FullPath(fileName), error}));
    }
}

}  // namespace dtm
