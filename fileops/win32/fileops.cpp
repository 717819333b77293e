#include "fileops/fileops.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <algorithm>
#include <string>

#include "fileops/decimal_text.h"
#include "fileops/system.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

int ShellOperation(UINT operation, const PathPair& pair, FILEOP_FLAGS flags, bool withTarget) {
    if (!pair.fits()) return 1;
    SHFILEOPSTRUCTW op{};
    op.wFunc = operation;
    op.pFrom = Wide(pair.from());
    op.pTo = withTarget ? Wide(pair.to()) : nullptr;
    op.fFlags = flags;
    // The call can return 0 for an operation that was aborted.
    return ::SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted ? 0 : 1;
}

bool IsFolder(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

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

// Windows folder names ignore letter case; the full path resolves "." and "..".
bool SameFolder(const char16_t* from, const char16_t* to) {
    const std::u16string a = path::Folder(FullPath(from));
    const std::u16string b = path::Folder(FullPath(to));
    return ::CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

int IsLocked(std::u16string_view path) {
    const std::u16string target(path);
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? 0 : 1;
}

int FindName(std::u16string_view name) {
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

int ShellRename(const PathPair& pair) {
    // Wine's shell would move the file into the other folder; Windows' refuses.
    if (pair.fits() && !SameFolder(pair.from(), pair.to())) return 1;
    return ShellOperation(FO_RENAME, pair, FOF_NOCONFIRMATION | FOF_NOERRORUI, true);
}

int ShellDelete(const PathPair& pair) {
    return ShellOperation(FO_DELETE, pair, FOF_NOCONFIRMATION, false);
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

int ReadWholeFile(std::u16string_view name, std::string& bytes, std::u16string& error,
                  unsigned long long maxBytes) {
    const std::u16string target(name);
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    if (!file || !::GetFileSizeEx(file.get(), &size)) {
        error = SystemErrorText(::GetLastError());
        return 1;
    }
    // Before the size is cut to size_t, which on a 32-bit build keeps only
    // its remainder modulo 4 GiB.
    if (static_cast<unsigned long long>(size.QuadPart) > maxBytes ||
        static_cast<unsigned long long>(size.QuadPart) > std::string().max_size()) {
        error = SystemErrorText(ERROR_FILE_TOO_LARGE);
        return 1;
    }
    std::string content;
    content.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 20));
        if (!::ReadFile(file.get(), content.data() + done, want, &got, nullptr)) {
            error = SystemErrorText(::GetLastError());
            return 1;
        }
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    content.resize(done);
    bytes = std::move(content);
    return 0;
}

std::u16string FullPath(std::u16string_view name) {
    const std::u16string target(name);
    const DWORD needed = ::GetFullPathNameW(Wide(target), 0, nullptr, nullptr);
    if (needed == 0) return target;
    std::wstring buffer(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(Wide(target), needed, buffer.data(), nullptr);
    if (length == 0 || length >= needed) return target;
    buffer.resize(length);
    return std::u16string(buffer.begin(), buffer.end());
}

namespace {

int Fail(std::u16string& error) {
    error = SystemErrorText(::GetLastError());
    return 1;
}

// Writes all the bytes to an open file.
bool WriteAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!::WriteFile(file, bytes.data() + done, want, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

// Writes a file through to the disk, creating it as creation says. A file
// it made and could not write whole is removed: closed first, since our own
// handle, which shares nothing, would make the delete fail.
int WriteNewFile(const std::u16string& path, DWORD creation, std::string_view bytes, std::u16string& error) {
    win32::UniqueFile file(::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Fail(error);
    const bool written = WriteAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
    if (!written) Fail(error);
    const bool closed = ::CloseHandle(file.release()) != 0;
    if (written && !closed) Fail(error);
    if (written && closed) return 0;
    ::DeleteFileW(Wide(path));
    return 1;
}

unsigned long long Combine(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

int AppendingFile::Open(std::u16string_view name, std::u16string& error) {
    Close();
    const std::u16string target(name);
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end{};
    if (!file || !::SetFilePointerEx(file.get(), end, nullptr, FILE_END)) return Fail(error);
    handle_ = reinterpret_cast<long long>(file.release());
    return 0;
}

int AppendingFile::Append(std::string_view bytes, std::u16string& error) {
    return WriteAll(reinterpret_cast<HANDLE>(handle_), bytes) ? 0 : Fail(error);
}

int AppendingFile::Flush(std::u16string& error) {
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(handle_)) ? 0 : Fail(error);
}

int AppendingFile::FlushAndClose(std::u16string& error) {
    const HANDLE file = reinterpret_cast<HANDLE>(handle_);
    handle_ = kNone;
    const bool flushed = ::FlushFileBuffers(file) != 0;
    if (!flushed) Fail(error);
    if (!::CloseHandle(file)) return Fail(error);
    return flushed ? 0 : 1;
}

void AppendingFile::Close() noexcept {
    if (handle_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}

int ReplaceFileContent(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    const std::u16string target = FullPath(name);
    const std::u16string temporary = target + u"." + DecimalText(::GetCurrentProcessId()) + u".tmp";
    if (WriteNewFile(temporary, CREATE_ALWAYS, bytes, error) != 0) return 1;
    if (!::MoveFileExW(Wide(temporary), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Fail(error);
        ::DeleteFileW(Wide(temporary));
        return 1;
    }
    return 0;
}

int CreateNewFile(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    return WriteNewFile(std::u16string(name), CREATE_NEW, bytes, error);
}

FileVersion VersionOf(std::u16string_view name) {
    const std::u16string target(name);
    WIN32_FILE_ATTRIBUTE_DATA data;
    FileVersion version;
    if (!::GetFileAttributesExW(Wide(target), GetFileExInfoStandard, &data)) return version;
    version.exists = true;
    version.folder = IsFolder(data.dwFileAttributes);
    version.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    version.identity = Combine(data.ftCreationTime);
    version.modified = Combine(data.ftLastWriteTime);
    return version;
}

int FileLock::TryAcquire(std::u16string_view lockPath, bool& busy, std::u16string& error) {
    Release();
    busy = false;
    const std::u16string target(lockPath);
    // Opened by one process at a time; the system closes it when the process
    // ends, however it ends. The file itself stays: the change token it
    // holds must reach the next holder.
    const HANDLE file = ::CreateFileW(Wide(target), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        handle_ = reinterpret_cast<long long>(file);
        return 0;
    }
    const DWORD code = ::GetLastError();
    // A sharing violation means another holder. Access is also denied to a
    // lock file that is being deleted (by a copy that removed it as its last
    // holder) for as long as it still stands; its attributes then cannot be
    // read either, unlike those of a folder or a read-only file of that name.
    busy = code == ERROR_SHARING_VIOLATION ||
           (code == ERROR_ACCESS_DENIED && ::GetFileAttributesW(Wide(target)) == INVALID_FILE_ATTRIBUTES &&
            ::GetLastError() == ERROR_ACCESS_DENIED);
    error = SystemErrorText(code);
    return 1;
}

unsigned long long FileLock::ReadToken() const noexcept {
    const HANDLE file = reinterpret_cast<HANDLE>(handle_);
    unsigned long long token = 0;
    OVERLAPPED at{};
    DWORD got = 0;
    if (!::ReadFile(file, &token, sizeof token, &got, &at) || got != sizeof token) return 0;
    return token;
}

int FileLock::WriteToken(unsigned long long token) const noexcept {
    const HANDLE file = reinterpret_cast<HANDLE>(handle_);
    OVERLAPPED at{};
    DWORD put = 0;
    return ::WriteFile(file, &token, sizeof token, &put, &at) && put == sizeof token ? 0 : 1;
}

void FileLock::Release() noexcept {
    if (handle_ != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = kNone;
}

namespace path {

std::u16string_view Delimiters() { return u"\\:"; }

}  // namespace path
}  // namespace dtm
