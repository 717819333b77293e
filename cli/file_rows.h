// The files named on the command line, as the renaming passes see them, and
// the messages of a pass, as the console shows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/arguments.h"
#include "cli/file_list.h"
#include "cli/progress.h"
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

// The rows for the files, in the order given, each under the file's long
// name. A file that cannot be handled (missing, not a file, named twice, a
// name the log cannot hold, a path the system would not take as written) is
// refused with the text saying why: the first one ends the intake, unless
// keepGoing, which goes on and refuses each.
struct Intake {
    RowStore rows;
    std::vector<std::u16string> refusals;
};
Intake TakeFiles(const FileNames& files, bool keepGoing);

// What became of each row, as the pass tells it: renamed (with the new
// name), restored (with where to), or left.
class FileRows final : public PendingList {
public:
    struct Events {
        std::function<void(std::u16string_view folder, std::u16string_view name, std::u16string_view newName)> renamed;
        std::function<void(std::u16string_view folder, std::u16string_view name, std::u16string_view target)> restored;
        std::function<void()> each;  // any row that leaves
    };
    FileRows(RowStore rows, Events events) : rows_(std::move(rows)), events_(std::move(events)) {}
    std::size_t Count() const override { return rows_.size() - next_; }
    void CopyRow(std::size_t i, PendingRow& row) const override { rows_.CopyRow(next_ + i, row); }
    void RemoveFirst() override;
    void Renamed(std::u16string_view newName) override;
    void Restored(std::u16string_view target) override;

private:
    RowStore rows_;
    std::size_t next_ = 0;
    Events events_;
};

// "dovetailmoss-cli: text" on standard error.
void Report(std::u16string_view text);

// A pass's notices on standard error, in the user's language.
class ConsoleMessages final : public MessageSink {
public:
    explicit ConsoleMessages(Progress* progress = nullptr) : progress_(progress) {}
    void Tell(const Notice& notice) override;
    bool any() const noexcept { return shown_ > 0; }

private:
    Progress* progress_;
    std::size_t shown_ = 0;
};

}  // namespace dtm::cli
