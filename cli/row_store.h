// The rows a console pass takes (the files named, or the entries restore
// --all brings back), held compactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/seams.h"

namespace dtm::cli {

// Many rows held compactly: every name in one piece of text, each folder
// once, so that a list of many thousand files costs little more memory than
// its names.
class RowStore {
public:
    RowStore() = default;
    // Moved, never copied: the folders' index points into the store's own folders.
    RowStore(RowStore&&) = default;
    RowStore& operator=(RowStore&&) = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // seen: what the path named when it was looked at, if it was.
    void Add(std::u16string_view folder, std::u16string_view name, std::optional<FileIdentity> seen = std::nullopt);
    void Reserve(std::size_t rows, std::size_t units) {
        rows_.reserve(rows);
        names_.reserve(units);
    }
    std::size_t size() const noexcept { return rows_.size(); }
    std::u16string_view Folder(std::size_t i) const { return folders_[rows_[i].folder]; }
    std::u16string_view Name(std::size_t i) const {
        return std::u16string_view(names_).substr(rows_[i].start, rows_[i].length);
    }
    std::optional<FileIdentity> Seen(std::size_t i) const {
        const Place& place = rows_[i];
        if (!place.seen) return std::nullopt;
        return FileIdentity{place.volume, place.file};
    }
    void CopyRow(std::size_t i, PendingRow& row) const {
        row.name.assign(Name(i));
        row.folder.assign(Folder(i));
        row.seen = Seen(i);
    }

private:
    struct Place {
        std::size_t start;
        std::uint32_t length;
        std::uint32_t folder;
        bool seen;
        unsigned long long volume;
        unsigned long long file;
    };
    std::u16string names_;
    std::vector<Place> rows_;
    // A deque, so that the views the index keeps stay where they point.
    std::deque<std::u16string> folders_;
    std::unordered_map<std::u16string_view, std::uint32_t> folderIndex_;
};

}  // namespace dtm::cli
