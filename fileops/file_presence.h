// Whether a file is there, and whether it can be had for writing.
#pragma once

#include <optional>
#include <string_view>

#include "fileops/file_answer.h"
#include "fileops/held_folder.h"

namespace dtm {

// 1 when the file cannot be opened for reading and writing (locked by another
// program, read-only, access denied, missing); the probe closes it at once.
// Where files have no share modes (POSIX) nothing is opened and the answer
// is 0: the rename itself says why it failed.
int IsLocked(std::u16string_view path);
// The same answer, and for a 1 the system's code for it. Where the file was
// opened, index receives its index (as FileIndexOf reads it) from the same
// open, when asked for.
FileAnswer IsLockedAnswer(std::u16string_view path, std::optional<unsigned long long>* index = nullptr);

// 0 when the name is in its folder, as a directory search would find it
// (relative names use the working folder).
int FileIsPresent(std::u16string_view name);
// The same, a name in the folder held looked for in that folder wherever
// its path leads now (see held_folder.h).
int FileIsPresent(std::u16string_view name, const HeldFolder& held);

// True for an existing file (a link to one included); false for a folder or a missing path.
bool FileExists(std::u16string_view path);

// What tells one file from another whatever its names: the same for every
// path and hard link that leads to it.
struct FileIdentity {
    unsigned long long volume = 0;
    unsigned long long file = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of what the path itself names (a link, not what it leads
// to); none when nothing is there.
std::optional<FileIdentity> IdentityOf(std::u16string_view path);
// The file part of that identity alone, which tells the file from every
// other of its volume (so of its folder), or none. Cheaper than IdentityOf
// where the volume's serial number costs a look of its own (under Wine,
// several times the open of the file).
std::optional<unsigned long long> FileIndexOf(std::u16string_view path);

// What a path itself is, from one look: a link is not followed. kNone when
// nothing is there, or when the system would not say (access denied).
enum class PathKind { kNone, kFile, kFolder, kLink, kOther };
struct PathStatus {
    PathKind kind = PathKind::kNone;
    FileIdentity identity;  // as IdentityOf gives it, when kind is not kNone
};
PathStatus StatusOf(std::u16string_view path);

}  // namespace dtm
