#include "cli/file_rows.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/console.h"
#include "cli/texts.h"
#include "core/hash_index.h"
#include "core/intake.h"
#include "fileops/absolute_path.h"
#include "fileops/case_folding.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "texts/format_text.h"

namespace dtm::cli {

namespace {

std::size_t IdentityHash(const FileIdentity& id) noexcept {
    Fnv1a hash;
    hash.AddNumber(id.volume);
    hash.AddNumber(id.file);
    return static_cast<std::size_t>(hash.Value());
}
// The files taken so far, by the hash of their identity, as their rows' numbers.
using Taken = HashIndex;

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

// Why the file cannot be a row; empty when it can, with handed what the
// path names.
std::u16string Refusal(const Argument& file, PathIntake& paths, HandedPath& handed, const Taken& taken,
                       const RowStore& rows) {
    const CliTexts& say = Texts();
    if (!file.encodable) return FormatText(say.notUtf8, {file.text});
    handed = TakeHandedPath(paths, file.text, Seen::kNeeded);
    switch (handed.what) {
    case Handed::kFile: break;
    case Handed::kNotAFile: return FormatText(say.notAFile, {handed.path});
    case Handed::kMissing: return FormatText(say.noSuchFile, {handed.path});
    case Handed::kNotTakenAsWritten: return FormatText(say.nameNotTakenAsWritten, {file.text});
    case Handed::kDeviceName: return FormatText(say.deviceName, {file.text});
    case Handed::kUnspellable: {
        // The working folder itself may be what cannot be had.
        std::error_code unreadable;
        static_cast<void>(std::filesystem::current_path(unreadable));
        if (unreadable) return FormatText(say.workingFolderUnreadable, {file.text, FromUtf8(unreadable.message())});
        return FormatText(say.folderNotUtf8, {file.text});
    }
    }
    if (handed.seen) {
        bool twice = false;
        taken.ForEach(IdentityHash(*handed.seen), [&](std::uint32_t other) {
            twice = twice || (rows.Seen(other) == handed.seen && SameEntry(rows, other, handed.path));
        });
        if (twice) return FormatText(say.namedTwice, {handed.path});
    }
    return {};
}

}  // namespace

void RowStore::Add(std::u16string_view folder, std::u16string_view name, std::optional<FileIdentity> seen) {
    // Rows of one folder mostly come together: the last folder is tried first.
    std::uint32_t index;
    if (!folders_.empty() && path::SameSpelling(folders_[rows_.back().folder], folder)) {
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
    taken.Reserve(files.MostNames());
    // A row's name is the last part of what was given, so the given texts
    // bound the room the names take.
    intake.rows.Reserve(files.MostNames(), files.MostUnits());
    files.ForEach([&](const Argument& file) {
        HandedPath handed{Handed::kMissing};
        std::u16string refusal = Refusal(file, paths, handed, taken, intake.rows);
        if (!refusal.empty()) {
            intake.refusals.push_back(std::move(refusal));
            return keepGoing;
        }
        if (handed.seen) taken.Insert(IdentityHash(*handed.seen), static_cast<std::uint32_t>(intake.rows.size()));
        const std::u16string_view full = handed.path;
        const std::size_t name = path::AfterLastDelimiter(full);
        intake.rows.Add(full.substr(0, name), full.substr(name), handed.seen);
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
