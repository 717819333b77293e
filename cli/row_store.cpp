/*
 * Packs each row's name onto one shared text and stores its folder once, as an index into
 * folders_.
 */
#include "cli/row_store.h"

#include "fileops/path_rules.h"

namespace dtm::cli {

void RowStore::Add(std::u16string_view folder, std::u16string_view name, std::optional<FileIdentity> seen) {
    // Rows of one folder mostly come together: the last folder is tried first.
    std::uint32_t index;
    if (!folders_.empty() && path::SameSpelling(folders_[rows_.back().folder], folder)) {
        index = rows_.back().folder;
    } else if (const auto found = folderIndex_.find(folder); found != folderIndex_.end()) {
        index = found->second;
    } else {
        index = static_cast<std::uint32_t>(folders_.size());
        // The key views the stored copy, since the caller's folder may not outlive the call.
        folderIndex_.emplace(folders_.emplace_back(folder), index);
    }
    const FileIdentity id = seen.value_or(FileIdentity{});
    // Pushed before the name is appended, so names_.size() is still its start.
    rows_.push_back({names_.size(), static_cast<std::uint32_t>(name.size()), index, seen.has_value(), id.volume, id.file});
    names_ += name;
}

}  // namespace dtm::cli
