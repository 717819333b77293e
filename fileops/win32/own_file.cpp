#include "fileops/win32/own_file.h"

namespace dtm::win32 {
namespace {

// ERROR_STOPPED_ON_SYMLINK, which MinGW's headers lack.
constexpr DWORD kStoppedOnSymlink = 681;

}  // namespace

DWORD OwnFileProblem(HANDLE file) noexcept {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info)) return ::GetLastError();
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? kStoppedOnSymlink : 0;
}

}  // namespace dtm::win32
