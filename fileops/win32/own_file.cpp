/*
 * Judges a file by its open handle, not its path, so the answer concerns the very file that was
 * opened.
 */
#include "fileops/win32/own_file.h"

namespace dtm::win32 {
namespace {

// ERROR_STOPPED_ON_SYMLINK, which MinGW's headers lack.
constexpr DWORD kStoppedOnSymlink = 681;

}  // namespace

DWORD OwnFileProblem(HANDLE file) noexcept {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info)) return ::GetLastError();
    // Set only if the handle was opened with kOwnFileFlags; otherwise a link is followed and its
    // target's attributes are read.
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? kStoppedOnSymlink : 0;
}

FileError OwnFileToWriteProblem(HANDLE file, FileOperation operation, std::u16string_view path) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file, &info)) return Failure(operation, path);
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileError(operation, path, kStoppedOnSymlink);
    // A single name counts 1; a second hard link makes 2 and is refused.
    return info.nNumberOfLinks > 1 ? FileError(operation, path, OwnRefusal::kHardLinked) : FileError();
}

}  // namespace dtm::win32
