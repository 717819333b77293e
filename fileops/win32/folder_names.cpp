/*
 * Passes a folder's file and subfolder names to a callback, and returns true only when the search
 * ran to its end.
 */
#include "fileops/folder_names.h"

#include <windows.h>

#include <string>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {

bool ListFolderNames(std::u16string_view folder, const std::function<void(std::u16string_view)>& each) {
    const std::u16string pattern = std::u16string(folder) + u"*";
    WIN32_FIND_DATAW data;
    // The basic information leaves the short names out: none is asked for.
    win32::UniqueFind find(::FindFirstFileExW(win32::Wide(pattern), FindExInfoBasic, &data, FindExSearchNameMatch,
                                              nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return false;
    do {
        const std::u16string_view name(reinterpret_cast<const char16_t*>(data.cFileName));
        // The view points into data, which the next find overwrites: a callback must copy what it
        // keeps.
        if (name != u"." && name != u"..") each(name);
    } while (::FindNextFileW(find.get(), &data));
    return ::GetLastError() == ERROR_NO_MORE_FILES;
}

}  // namespace dtm
