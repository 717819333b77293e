// The program's own files (the log, its lock) are opened as they stand,
// never through a link: a symbolic link or a junction put in their place
// would have the program write onto whatever it points to.
#pragma once

#include <windows.h>

namespace dtm::win32 {

// With CreateFileW's flags: a reparse point is opened itself, not followed.
inline constexpr DWORD kOwnFileFlags = FILE_FLAG_OPEN_REPARSE_POINT;

// 0 for an open file that is a file of its own; otherwise the system's code
// for why it must not be used: ERROR_STOPPED_ON_SYMLINK for a reparse point.
DWORD OwnFileProblem(HANDLE file) noexcept;

}  // namespace dtm::win32
