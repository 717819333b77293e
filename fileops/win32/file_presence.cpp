#include "fileops/file_presence.h"

#include <windows.h>
// after windows.h, which it needs
#include <winternl.h>

#include <string>

#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// The file's index alone: GetFileInformationByHandle reads the volume's
// serial number too, which Wine asks of its mount manager.
std::optional<unsigned long long> IndexOfOpen(HANDLE file) {
    IO_STATUS_BLOCK io{};
    FILE_INTERNAL_INFORMATION info{};
    if (::NtQueryInformationFile(file, &io, &info, sizeof info, FileInternalInformation) != 0) return std::nullopt;
    return static_cast<unsigned long long>(info.IndexNumber.QuadPart);
}

// A directory search decides when the attributes cannot be read for another
// reason than absence (access denied, sharing violation).
bool FoundByDirectorySearch(const std::u16string& path) {
    WIN32_FIND_DATAW data;
    win32::UniqueFind find(::FindFirstFileW(Wide(path), &data));
    return find && !IsFolder(data.dwFileAttributes);
}

// A link counts as a file when its target is no folder and can be opened, or
// is in use by another program.
bool LinkTargetIsFile(const std::u16string& path) {
    win32::UniqueFile file(::CreateFileW(Wide(path), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    BY_HANDLE_FILE_INFORMATION info;
    return ::GetFileInformationByHandle(file.get(), &info) && !IsFolder(info.dwFileAttributes);
}

}  // namespace

int IsLocked(std::u16string_view path) { return IsLockedAnswer(path).answer; }

FileAnswer IsLockedAnswer(std::u16string_view path, std::optional<unsigned long long>* index) {
    const std::u16string target(path);
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (index) *index = file ? IndexOfOpen(file.get()) : std::nullopt;
    if (file) return {};
    const DWORD code = ::GetLastError();
    return {1, code == 0 ? FileError() : FileError(FileOperation::kProbe, path, code)};
}

int FileIsPresent(std::u16string_view name, const HeldFolder&) { return FileIsPresent(name); }

int FileIsPresent(std::u16string_view name) {
    const std::u16string target(name);
    // The attributes answer for most names at the cost of one look-up; a
    // directory search reads the folder, which Wine does entry by entry, so
    // it decides only what the attributes cannot: names with wildcards, and
    // names whose attributes cannot be read (access denied, in use).
    if (target.find_first_of(u"*?") == std::u16string::npos) {
        if (::GetFileAttributesW(Wide(target)) != INVALID_FILE_ATTRIBUTES) return 0;
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 1;
    }
    WIN32_FIND_DATAW data;
    win32::UniqueFind find(::FindFirstFileW(Wide(target), &data));
    return find ? 0 : 1;
}

bool FileExists(std::u16string_view path) {
    const std::u16string target(path);
    const DWORD attributes = ::GetFileAttributesW(Wide(target));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
            error == ERROR_INVALID_NAME) {
            return false;
        }
        return FoundByDirectorySearch(target);
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return LinkTargetIsFile(target);
    return !IsFolder(attributes);
}

std::optional<FileIdentity> IdentityOf(std::u16string_view path) {
    const PathStatus status = StatusOf(path);
    if (status.kind == PathKind::kNone) return std::nullopt;
    return status.identity;
}

namespace {

// Opened as StatusOf opens it: only the attributes, sharing everything, a
// link for itself.
win32::UniqueFile OpenForAttributes(const std::u16string& path) {
    return win32::UniqueFile(::CreateFileW(Wide(path), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                           nullptr));
}

}  // namespace

std::optional<unsigned long long> FileIndexOf(std::u16string_view path) {
    const win32::UniqueFile file(OpenForAttributes(std::u16string(path)));
    if (!file) return std::nullopt;
    return IndexOfOpen(file.get());
}

PathStatus StatusOf(std::u16string_view path) {
    const std::u16string target(path);
    // Only the attributes are read, sharing everything, so a file another
    // program holds still answers; a link answers for itself.
    const win32::UniqueFile file(OpenForAttributes(target));
    BY_HANDLE_FILE_INFORMATION info;
    if (!file || !::GetFileInformationByHandle(file.get(), &info)) return {};
    PathKind kind = PathKind::kFile;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) kind = PathKind::kLink;
    else if (IsFolder(info.dwFileAttributes)) kind = PathKind::kFolder;
    return {kind, {info.dwVolumeSerialNumber,
                   (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow}};
}

}  // namespace dtm
