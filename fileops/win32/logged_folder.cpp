#include "fileops/logged_folder.h"

#include <windows.h>

#include "fileops/utf.h"

namespace dtm {
namespace {

// Wine's own export: a Unix path (bytes of the Unix code page) as a path on
// one of its drives, in memory of the process heap; none on Windows itself.
using DosFileName = WCHAR*(CDECL*)(const char*);

DosFileName WineDosFileName() {
    static const DosFileName found = reinterpret_cast<DosFileName>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    return found;
}

}  // namespace

std::optional<std::u16string> ReachableFolder(std::u16string_view logged) {
    // Wine takes "/a/b/" as a folder on the current drive, which is the
    // one the native program meant only while that drive is Z:.
    const DosFileName toDos = logged.empty() || logged.front() != u'/' ? nullptr : WineDosFileName();
    if (!toDos) return std::u16string(logged);
    std::string bytes;
    if (!ToUtf8Exactly(logged, bytes)) return std::nullopt;
    WCHAR* dos = toDos(bytes.c_str());
    if (!dos) return std::nullopt;
    std::u16string folder(reinterpret_cast<const char16_t*>(dos));
    ::HeapFree(::GetProcessHeap(), 0, dos);
    if (folder.empty()) return std::nullopt;
    if (folder.back() != u'\\') folder += u'\\';
    return folder;
}

}  // namespace dtm
