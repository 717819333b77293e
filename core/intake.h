// The intake: the step in which the paths handed in become rows. What a
// path handed in names is decided here, in one place for every front end: a
// drop and the window's command line, and the console program's arguments
// and lists, all come through here. Each front end then does with it what
// it does (the window lists files and passes over folders and vanished
// paths in silence; the console program says why it takes no row).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "fileops/absolute_path.h"
#include "fileops/file_presence.h"
#include "fileops/folder_looks.h"

namespace dtm {

enum class Handed {
    kFile,               // a file, or a link (renamed as itself)
    kNotAFile,           // a folder, a device, anything else that is there
    kMissing,            // nothing there
    kNotTakenAsWritten,  // a name on the way ends in a dot or a space: Windows reads another path
    kDeviceName,         // its own name is one Windows keeps for a device
    kUnspellable,        // a folder on the way has a name the log cannot hold, or cannot be had
};

struct HandedPath {
    Handed what;
    // The full path in its long form; empty when refused before it was had.
    std::u16string path = {};
    // What the path named when it was looked at, for a file, where that can be told.
    std::optional<FileIdentity> seen = {};
};

// Whether the intake looks for what a file names (its seen) or only whether
// it is one: the look that tells it costs a handle a file on Windows, which a
// drop of thousands of files feels. Where many paths are taken, looks
// answers for the files of a folder they share (see folder_looks.h).
enum class IdentityLook { kNotNeeded, kNeeded };
HandedPath TakeHandedPath(HandedPathResolver& paths, std::u16string_view given, IdentityLook identity,
                          FolderLooks* looks = nullptr);

// Whether path is a file as FileExists tells one, and what it names (none
// when that cannot be told), mostly from one look.
struct FileLook {
    bool isFile = false;
    std::optional<FileIdentity> seen = {};
};
FileLook LookAtFile(std::u16string_view path);
// The same, the path one of many that looks answers for.
FileLook LookAtFile(std::u16string_view path, FolderLooks& looks);

}  // namespace dtm
