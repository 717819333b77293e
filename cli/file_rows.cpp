#include "cli/file_rows.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "cli/console.h"
#include "cli/texts.h"
#include "core/app_error.h"
#include "fileops/absolute_path.h"
#include "fileops/case_folding.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"

namespace dtm::cli {

namespace {

struct IdentityHash {
    std::size_t operator()(const FileIdentity& id) const noexcept {
        return std::hash<unsigned long long>{}(id.file * 0x9E3779B97F4A7C15ull ^ id.volume);
    }
};
// The files taken so far, by identity, as their rows' numbers.
using Taken = std::unordered_multimap<FileIdentity, std::size_t, IdentityHash>;

// Whether the row and the path are one entry of one folder, not two names
// (hard links) of one file: the second rename of one entry would find it gone.
bool SameEntry(const RowStore& rows, std::size_t row, std::u16string_view full) {
    const std::size_t name = path::AfterLastDelimiter(full);
    if (!SameFileName(rows.Name(row), full.substr(name))) return false;
    const std::u16string_view folder = full.substr(0, name);
    if (rows.Folder(row) == folder) return true;
    const std::optional<FileIdentity> first = IdentityOf(rows.Folder(row));
    return first && first == IdentityOf(folder);
}

// Why the file cannot be a row; empty when it can, with full its path and
// seen what the path names.
std::u16string Refusal(const Argument& file, PathIntake& paths, std::u16string& full,
                       std::optional<FileIdentity>& seen, const Taken& taken, const RowStore& rows) {
    const CliTexts& say = Texts();
    if (!file.encodable) return FormatText(say.notUtf8, {file.text});
    std::optional<std::u16string> intake = paths.Take(file.text);
    if (!intake) return FormatText(RefusedForADevice(file.text) ? say.deviceName : say.nameNotTakenAsWritten, {file.text});
    // Empty when a folder on the way (the working folder, or one a link
    // leads to) has a name the log could not hold.
    full = std::move(*intake);
    if (full.empty()) {
        // The working folder itself may be what cannot be had.
        std::error_code unreadable;
        static_cast<void>(std::filesystem::current_path(unreadable));
        if (unreadable) return FormatText(say.workingFolderUnreadable, {file.text, FromUtf8(unreadable.message())});
        return FormatText(say.folderNotUtf8, {file.text});
    }
    const FileLook look = LookAtFile(full);
    if (!look.isFile) return FormatText(VersionOf(full).exists ? say.notAFile : say.noSuchFile, {full});
    if (look.seen) {
        const auto [first, last] = taken.equal_range(*look.seen);
        for (auto other = first; other != last; ++other) {
            if (SameEntry(rows, other->second, full)) return FormatText(say.namedTwice, {full});
        }
    }
    seen = look.seen;
    return {};
}

}  // namespace

FileLook LookAtFile(std::u16string_view path) {
    // One look answers for a plain file; a link, and a path the look could
    // not see, are asked again the way FileExists asks.
    const PathStatus status = StatusOf(path);
    const bool isFile = status.kind == PathKind::kFile ||
                        ((status.kind == PathKind::kLink || status.kind == PathKind::kNone) && FileExists(path));
    if (!isFile) return {};
    return {true, status.kind != PathKind::kNone ? std::optional<FileIdentity>(status.identity) : IdentityOf(path)};
}

void RowStore::Add(std::u16string_view folder, std::u16string_view name, std::optional<FileIdentity> seen) {
    // Rows of one folder mostly come together: the last folder is tried first.
    std::uint32_t index;
    if (!folders_.empty() && folders_[rows_.back().folder] == folder) {
        index = rows_.back().folder;
    } else if (const auto found = folderIndex_.find(folder); found != folderIndex_.end()) {
        index = found->second;
    } else {
        index = static_cast<std::uint32_t>(folders_.size());
        folderIndex_.emplace(folders_.emplace_back(folder), index);
    }
    const FileIdentity id = seen.value_or(FileIdentity{});
    rows_.push_back({names_.size(), static_cast<std::uint32_t>(name.size()), index, seen.has_value(), id.volume, id.file});
    names_ += name;
}

Intake TakeFiles(const FileNames& files, bool keepGoing) {
    Intake intake;
    PathIntake paths;
    Taken taken;
    taken.reserve(files.MostNames());
    // A row's name is the last part of what was given, so the given texts
    // bound the room the names take.
    intake.rows.Reserve(files.MostNames(), files.MostUnits());
    files.ForEach([&](const Argument& file) {
        std::u16string full;
        std::optional<FileIdentity> seen;
        std::u16string refusal = Refusal(file, paths, full, seen, taken, intake.rows);
        if (!refusal.empty()) {
            intake.refusals.push_back(std::move(refusal));
            return keepGoing;
        }
        if (seen) taken.emplace(*seen, intake.rows.size());
        const std::size_t name = path::AfterLastDelimiter(full);
        intake.rows.Add(std::u16string_view(full).substr(0, name), std::u16string_view(full).substr(name), seen);
        return true;
    });
    return intake;
}

void FileRows::RemoveFirst() {
    if (events_.each) events_.each();
    ++next_;
}

void FileRows::Renamed(std::u16string_view newName) {
    if (events_.renamed) events_.renamed(rows_.Folder(next_), rows_.Name(next_), newName);
    RemoveFirst();
}

void FileRows::Restored(std::u16string_view target) {
    if (events_.restored) events_.restored(rows_.Folder(next_), rows_.Name(next_), target);
    RemoveFirst();
}

void Report(std::u16string_view text) { WriteErrorLine(std::u16string(kProgram) + u": " + std::u16string(text)); }

void ConsoleMessages::Tell(const Notice& notice) {
    ++shown_;
    if (progress_) progress_->Clear();
    Report(NoticeText(notice));
}

}  // namespace dtm::cli
