#include "cli/taken_files.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "cli/texts.h"
#include "texts/format_text.h"
#include "core/hash_index.h"
#include "core/intake.h"
#include "fileops/absolute_path.h"
#include "fileops/case_folding.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"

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
std::u16string Refusal(const Argument& file, HandedPathResolver& paths, FolderLooks& looks, HandedPath& handed,
                       const Taken& taken, const RowStore& rows) {
    const CliTexts& say = Texts();
    if (!file.encodable) return FormatText(say.notUtf8, {file.text});
    handed = TakeHandedPath(paths, file.text, IdentityLook::kNeeded, &looks);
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

TakenFiles TakeFiles(const FileNames& files, bool keepGoing) {
    TakenFiles named;
    HandedPathResolver paths;
    FolderLooks looks(files.MostNames());
    Taken taken;
    taken.Reserve(files.MostNames());
    // A row's name is the last part of what was given, so the given texts
    // bound the room the names take.
    named.rows.Reserve(files.MostNames(), files.MostUnits());
    files.ForEach([&](const Argument& file) {
        HandedPath handed{Handed::kMissing};
        std::u16string refusal = Refusal(file, paths, looks, handed, taken, named.rows);
        if (!refusal.empty()) {
            named.refusals.push_back(std::move(refusal));
            return keepGoing;
        }
        if (handed.seen) taken.Insert(IdentityHash(*handed.seen), static_cast<std::uint32_t>(named.rows.size()));
        const std::u16string_view full = handed.path;
        const std::size_t name = path::AfterLastDelimiter(full);
        named.rows.Add(full.substr(0, name), full.substr(name), handed.seen);
        return true;
    });
    return named;
}

}  // namespace dtm::cli
