// Paths resolved against the working folder, and the paths handed in by the
// user or the shell made into the ones the passes work with.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace dtm {

// The name resolved against the working folder.
std::u16string FullPath(std::u16string_view name);

// A path as the user typed it, made into the full path the passes work with:
// the form the shell hands a dropped file over in. The path is resolved
// against the working folder, with "." and ".." gone from its folder part.
// The last component is kept as it is (a link stays the link). On Windows
// every short (8.3) name in it becomes the long name the file system holds,
// so that what is listed and logged is the file's own name. Empty when a
// folder on the way has a name the text cannot spell exactly (bytes that are
// not UTF-8, on POSIX).
std::u16string AbsolutePath(std::u16string_view path);

// Whether the system reaches a file by the path exactly as written. Windows'
// path clean-up drops the dots and spaces a name or a folder ends with, so
// such a path reaches another file, or none, and it reads a path whose own
// name is a device's (path::IsDeviceName: "nul.txt", "CON") as that device;
// the shell's rename takes no path that escapes the clean-up. A name that
// holds a character no Windows name holds (: * ? " < > | and the control
// characters; another system's, seen under Wine by a short name) is read as
// a stream, a pattern or another path. POSIX takes every path as written.
bool TakenAsWritten(std::u16string_view path);

// A path handed in (a drop, the window's command line, the console
// program's arguments) as the passes take it: AbsolutePath's. None when the
// system would not take the path given, or the file's own name, as written
// (a long name on the way that holds a delimiter among them): such a file
// could be neither renamed nor given its name back exactly.
std::optional<std::u16string> ResolveHandedPath(std::u16string_view given);

// Why ResolveHandedPath refused a path it was given: true when the path's
// own name, as given or in its long form, is a device's (path::IsDeviceName);
// false when a name on the way ends in a dot or a space.
bool RefusedForADevice(std::u16string_view given);

// Many paths handed in at once (a drop, a command line, a list of names),
// each resolved as ResolveHandedPath resolves it. A folder shared by many is
// resolved once by one resolver, while the working folder and the links on
// the way stay put. On Windows a file's own name is looked up for its long form
// only where it can be a short (8.3) name.
class HandedPathResolver {
public:
    std::optional<std::u16string> Resolve(std::u16string_view given);

private:
    // Looked up by a view of the path given, with no copy of it made.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const noexcept {
            return std::hash<std::u16string_view>()(text);
        }
    };
    // A folder as this resolver knows it: its full path, and on Windows, once
    // enough of its files were looked up one by one that one listing of the
    // folder costs less, the long name of each of its files by the key
    // (FileNameKey) of its long name and of its short one.
    struct KnownFolder {
        std::u16string resolved;
        int lookups = 0;
        bool listed = false;
        std::unordered_map<std::string, std::u16string> longNames = {};
    };
    // Folders as written, and what is known of them.
    std::unordered_map<std::u16string, KnownFolder, ViewHash, std::equal_to<>> folders_;
    // The folder the last path was in, looked at before the map: the paths
    // of a list or a drop mostly come folder by folder. The map's entries
    // stay where they are while it grows.
    const std::pair<const std::u16string, KnownFolder>* last_ = nullptr;
};

}  // namespace dtm
