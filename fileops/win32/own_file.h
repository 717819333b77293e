// The program's own files (the log, its lock) are opened as they stand,
// never through a link: a symbolic link or a junction put in their place
// would have the program write onto whatever it points to.
#pragma once

#include <windows.h>

#include <string_view>

#include "fileops/file_error.h"

namespace dtm::win32 {

// With CreateFileW's flags: a reparse point is opened itself, not followed.
inline constexpr DWORD kOwnFileFlags = FILE_FLAG_OPEN_REPARSE_POINT;

// 0 for an open file that is a file of its own; otherwise the system's code
// for why it must not be used: ERROR_STOPPED_ON_SYMLINK for a reparse point.
DWORD OwnFileProblem(HANDLE file) noexcept;

// Empty for an open file the program may write in place: a file of its own
// (as OwnFileProblem) with no other name. The log and its lock are written
// in place, and through a hard link (a backup's snapshot, or one planted in
// a shared folder) that would change another file too.
FileError OwnFileToWriteProblem(HANDLE file, FileOperation operation, std::u16string_view path);

// The failure of the call just made, with its last error.
inline FileError Failure(FileOperation operation, std::u16string_view path) {
    return FileError(operation, path, ::GetLastError());
}

}  // namespace dtm::win32
