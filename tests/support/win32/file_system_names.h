// Names as the file system holds them, for the tests of what the program
// takes in: the short (8.3) name it gives a long one, and names the Win32
// path clean-up would change (ending in a dot or a space), made and removed
// through \\?\ paths, which skip the clean-up.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "support/temp_dir.h"

namespace dtm::test {

// The short path the file system gives an existing file or folder; empty
// when it gives none that differs from the path itself.
inline std::u16string ShortPath(std::u16string_view path) {
    const std::u16string given(path);
    std::u16string shortPath(given.size() + 1, u'\0');
    const DWORD length = ::GetShortPathNameW(win32::Wide(given), win32::Wide(shortPath),
                                             static_cast<DWORD>(shortPath.size()));
    if (length == 0 || length >= shortPath.size()) return {};
    shortPath.resize(length);
    return shortPath == given ? std::u16string() : shortPath;
}

// The short name the file system gives the file at an exact full path
// (as Verbatim writes it); empty when it gives none.
inline std::u16string ShortNameOf(std::u16string_view exactPath) {
    WIN32_FIND_DATAW data;
    const win32::UniqueFind search(::FindFirstFileW(win32::Wide(std::u16string(exactPath)), &data));
    return search ? win32::FromWide(data.cAlternateFileName) : std::u16string();
}

// The names in a folder, each with its short (8.3) name, or none.
inline std::map<std::u16string, std::u16string> NamesIn(const std::u16string& folder) {
    std::map<std::u16string, std::u16string> names;
    WIN32_FIND_DATAW found;
    const win32::UniqueFind search(::FindFirstFileW(win32::Wide(folder + u"*"), &found));
    if (!search) return names;
    do {
        names.emplace(win32::FromWide(found.cFileName), win32::FromWide(found.cAlternateFileName));
    } while (::FindNextFileW(search.get(), &found));
    return names;
}

inline std::u16string Verbatim(std::u16string_view fullPath) { return u"\\\\?\\" + std::u16string(fullPath); }

// Files and folders made by their exact full paths, removed the same way
// when the object goes (before the temporary folder, whose removal cannot
// reach them).
class VerbatimNames {
public:
    VerbatimNames() = default;
    VerbatimNames(const VerbatimNames&) = delete;
    VerbatimNames& operator=(const VerbatimNames&) = delete;
    ~VerbatimNames() {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
            if (!::DeleteFileW(win32::Wide(*it))) ::RemoveDirectoryW(win32::Wide(*it));
        }
    }
    void File(std::u16string_view fullPath, std::string_view bytes) {
        made_.push_back(Verbatim(fullPath));
        WriteFile(made_.back(), bytes);
    }
    void Folder(std::u16string_view fullPath) {
        made_.push_back(Verbatim(fullPath));
        ::CreateDirectoryW(win32::Wide(made_.back()), nullptr);
    }

private:
    std::vector<std::u16string> made_;
};

}  // namespace dtm::test
