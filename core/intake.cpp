/*
 * Settles what a handed-in path names and gives it back in full. Resolve comes first, and its
 * refusals return before the path itself is looked at. VersionOf is asked only when the look found
 * no file, to tell something else that is there from nothing at all.
 */
#include "core/intake.h"

#include "fileops/file_io.h"

namespace dtm {

namespace {

// One look answers for a plain file; a link, and a path the look could not
// see, are asked again the way FileExists asks.
FileLook LookFrom(std::u16string_view path, const PathStatus& status) {
    const bool isFile = status.kind == PathKind::kFile ||
                        ((status.kind == PathKind::kLink || status.kind == PathKind::kNone) && FileExists(path));
    if (!isFile) return {};
    // A kNone status has no identity to pass on, so where FileExists found the file after all,
    // IdentityOf asks for it anew.
    return {true, status.kind != PathKind::kNone ? std::optional<FileIdentity>(status.identity) : IdentityOf(path)};
}

}  // namespace

FileLook LookAtFile(std::u16string_view path) { return LookFrom(path, StatusOf(path)); }

FileLook LookAtFile(std::u16string_view path, FolderLooks& looks) { return LookFrom(path, looks.StatusOf(path)); }

HandedPath TakeHandedPath(HandedPathResolver& paths, std::u16string_view given, IdentityLook identity,
                          FolderLooks* looks) {
    std::optional<std::u16string> full = paths.Resolve(given);
    if (!full) return {RefusedForADevice(given) ? Handed::kDeviceName : Handed::kNotTakenAsWritten, {}, {}};
    if (full->empty()) return {Handed::kUnspellable, {}, {}};
    // With kNotNeeded, looks goes unused even when given, and seen stays empty.
    const FileLook look = identity == IdentityLook::kNotNeeded ? FileLook{FileExists(*full), std::nullopt}
                          : looks                              ? LookAtFile(*full, *looks)
                                                               : LookAtFile(*full);
    if (look.isFile) return {Handed::kFile, std::move(*full), look.seen};
    const bool there = VersionOf(*full).exists;
    return {there ? Handed::kNotAFile : Handed::kMissing, std::move(*full), {}};
}

}  // namespace dtm
