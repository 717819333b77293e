#include "fileops/logged_folder.h"

#include <windows.h>

#include <memory>

#include "fileops/utf.h"

namespace dtm {
namespace {

// Wine's own export: a Unix path (bytes of the Unix code page) as a path on
// one of its drives, in memory of the process heap; none on Windows itself.
using DosFileName = WCHAR*(CDECL*)(const char*);

// Its answer, released to the process heap whatever happens after.
struct HeapRelease {
    void operator()(WCHAR* memory) const noexcept { ::HeapFree(::GetProcessHeap(), 0, memory); }
};
using DosName = std::unique_ptr<WCHAR, HeapRelease>;

DosFileName WineDosFileName() {
    static const DosFileName found = reinterpret_cast<DosFileName>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    return found;
}

}  // namespace

bool ReachableFolderIn(std::u16string_view logged, std::u16string& path) {
    // Wine takes "/a/b/" as a folder on the current drive, which is the
    // one the native program meant only while that drive is Z:.
    const DosFileName toDos = logged.empty() || logged.front() != u'/' ? nullptr : WineDosFileName();
    if (!toDos) {
        path.assign(logged);
        return true;
    }
    path.clear();
    std::string bytes;
    if (!ToUtf8Exactly(logged, bytes)) return false;
    const DosName dos(toDos(bytes.c_str()));
    if (!dos) return false;
    path.assign(reinterpret_cast<const char16_t*>(dos.get()));
    if (path.empty()) return false;
    if (path.back() != u'\\') path += u'\\';
    return true;
}

}  // namespace dtm
