// The host beside Wine, for the tests that meet it: the Unix path a Windows
// path names.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

#include "fileops/utf.h"

namespace dtm::test {

// Wine's export: a path on one of its drives as the Unix path it names, in
// memory of the process heap. Absent on Windows itself.
using UnixFileName = char*(CDECL*)(const WCHAR*);

inline UnixFileName WineUnixFileName() {
    return reinterpret_cast<UnixFileName>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

inline std::string UnixPath(const std::u16string& path) {
    char* unix = WineUnixFileName()(reinterpret_cast<const WCHAR*>(path.c_str()));
    if (!unix) throw std::runtime_error("Wine has no Unix path for " + ToUtf8(path));
    std::string result(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return result;
}

}  // namespace dtm::test
