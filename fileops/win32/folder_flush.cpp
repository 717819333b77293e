#include "fileops/folder_flush.h"

#include <windows.h>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {

FileError FlushFolder(std::u16string_view folder) {
    // A folder opens only with backup semantics; flushing needs write access.
    const win32::UniqueFile handle(::CreateFileW(win32::Wide(std::u16string(folder)), GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (handle && ::FlushFileBuffers(handle.get())) return {};
    const DWORD code = ::GetLastError();
    // A file system without a flush for folders (FAT) keeps its names in
    // its own order: there is nothing more to wait for.
    if (handle && (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED)) return {};
    return FileError(FileOperation::kFlushFolder, folder, code);
}

}  // namespace dtm
