// The rules that split a path into folder, name and extension and join a
// folder and a name, for the platform the program runs on.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace dtm::path {

// The characters that end a folder on this platform; the first is the one
// the program writes when it joins a folder and a name.
std::u16string_view Delimiters();
inline char16_t Separator() { return Delimiters().front(); }

// Where the name starts: just after the last delimiter, 0 when there is none.
std::size_t AfterLastDelimiter(std::u16string_view path);
// Everything after the last delimiter; the whole path when there is none.
std::u16string Name(std::u16string_view path);
// Everything up to and including the last delimiter; empty when there is none.
std::u16string Folder(std::u16string_view path);
// The same two as views into path, for the calls a pass makes for every
// file: they copy nothing, and last only as long as path.
std::u16string_view NameIn(std::u16string_view path);
std::u16string_view FolderIn(std::u16string_view path);
// From the last dot to the end, dot included, when no delimiter follows
// that dot; a view into path, as the two above.
std::u16string_view ExtensionIn(std::u16string_view path);

// Whether the two are spelled with the same units, compared as bytes: the
// quickest test there is, for the paths and names a pass compares per file.
inline bool SameSpelling(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0);
}

// The two texts one after the other, in one allocation: a row's folder,
// which ends with its delimiter, and a name.
std::u16string Concat(std::u16string_view first, std::u16string_view second);

// The name inside the folder: the separator goes between them unless the
// folder is empty or already ends with a delimiter, so Join(Folder(p), Name(p))
// gives p back.
std::u16string Join(std::u16string_view folder, std::u16string_view name);

// True for a name Windows reads as a device in whatever folder it stands:
// CON, PRN, AUX, NUL, COM0 to COM9 and LPT0 to LPT9 (COM and LPT also with
// the digits ¹, ² and ³), in any letter case, alone or before an extension
// ("nul.txt", "Com1.tar.gz"), spaces or colons before the extension
// included. The rule is Windows' on every platform.
bool IsDeviceName(std::u16string_view name);

// True for a name that stays inside the folder it is joined to: not empty,
// not "." or "..", and free of the platform's separators ('/' on POSIX;
// '\', '/' and ':' on Windows); on Windows, not a device's name either.
bool IsPlainName(std::u16string_view name);

}  // namespace dtm::path
