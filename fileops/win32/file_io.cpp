#include "fileops/file_io.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "fileops/absolute_path.h"
#include "fileops/decimal_text.h"
#include "fileops/system_error_text.h"
#include "fileops/win32/own_file.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

int Refuse(DWORD code, std::u16string& error) {
    error = SystemErrorText(code);
    return 1;
}

int Fail(std::u16string& error) { return Refuse(::GetLastError(), error); }

// What a call on a handle that is not there would report.
int NotOpen(std::u16string& error) { return Refuse(ERROR_INVALID_HANDLE, error); }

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

// The whole file into text, a string of bytes or of two-byte units that
// takes the bytes as they lie; size receives how many were read.
template <typename Text>
int ReadWholeFileInto(std::u16string_view name, Text& text, std::size_t& size, std::u16string& error,
                      unsigned long long maxBytes) {
    constexpr std::size_t kUnit = sizeof(typename Text::value_type);
    const std::u16string target(name);
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | win32::kOwnFileFlags, nullptr));
    if (!file) return Fail(error);
    if (const DWORD problem = win32::OwnFileProblem(file.get())) return Refuse(problem, error);
    LARGE_INTEGER length;
    if (!::GetFileSizeEx(file.get(), &length)) return Fail(error);
    // Before the size is cut to size_t, which on a 32-bit build keeps only
    // its remainder modulo 4 GiB.
    const auto bytes = static_cast<unsigned long long>(length.QuadPart);
    if (bytes > maxBytes || (bytes + kUnit - 1) / kUnit > Text().max_size()) {
        error = SystemErrorText(ERROR_FILE_TOO_LARGE);
        return 1;
    }
    const std::size_t expected = static_cast<std::size_t>(bytes);
    Text content;
    content.resize((expected + kUnit - 1) / kUnit);
    // Bytes may be written into any object.
    char* const at = reinterpret_cast<char*>(content.data());
    std::size_t done = 0;
    while (done < expected) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(expected - done, 1u << 20));
        if (!::ReadFile(file.get(), at + done, want, &got, nullptr)) return Fail(error);
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    content.resize((done + kUnit - 1) / kUnit);
    // A last odd byte fills half a unit; the other half is zero.
    if (done % kUnit != 0) reinterpret_cast<char*>(content.data())[done] = 0;
    text = std::move(content);
    size = done;
    return 0;
}

}  // namespace

int ReadWholeFile(std::u16string_view name, std::string& bytes, std::u16string& error,
                  unsigned long long maxBytes) {
    std::size_t size = 0;
    return ReadWholeFileInto(name, bytes, size, error, maxBytes);
}

int ReadWholeFile(std::u16string_view name, std::u16string& units, std::size_t& bytes, std::u16string& error,
                  unsigned long long maxBytes) {
    return ReadWholeFileInto(name, units, bytes, error, maxBytes);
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

struct AppendingFile::Impl {
    win32::UniqueFile file;
};

void AppendingFile::DeleteImpl::operator()(Impl* impl) const noexcept { delete impl; }

int AppendingFile::Open(std::u16string_view name, std::u16string& error) {
    Close();
    const std::u16string target(name);
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL | win32::kOwnFileFlags, nullptr));
    if (!file) return Fail(error);
    if (const DWORD problem = win32::OwnFileProblem(file.get())) return Refuse(problem, error);
    LARGE_INTEGER zero{};
    LARGE_INTEGER end{};
    if (!::SetFilePointerEx(file.get(), zero, &end, FILE_END)) return Fail(error);
    impl_.reset(new Impl{std::move(file)});
    end_ = static_cast<unsigned long long>(end.QuadPart);
    return 0;
}

int AppendingFile::Append(std::string_view bytes, std::u16string& error) {
    if (!impl_) return NotOpen(error);
    if (!WriteAll(impl_->file.get(), bytes)) {
        Fail(error);
        // Part of it may be there: where the file ends is the file's to say.
        LARGE_INTEGER zero{};
        LARGE_INTEGER end{};
        if (::SetFilePointerEx(impl_->file.get(), zero, &end, FILE_END)) end_ = static_cast<unsigned long long>(end.QuadPart);
        return 1;
    }
    end_ += bytes.size();
    return 0;
}

int AppendingFile::TruncateTo(unsigned long long size, std::u16string& error) {
    if (!impl_) return NotOpen(error);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFilePointerEx(impl_->file.get(), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(impl_->file.get()) ||
        !::FlushFileBuffers(impl_->file.get())) {
        return Fail(error);
    }
    end_ = size;
    return 0;
}

int AppendingFile::Flush(std::u16string& error) {
    if (!impl_) return NotOpen(error);
    return ::FlushFileBuffers(impl_->file.get()) ? 0 : Fail(error);
}

int AppendingFile::FlushAndClose(std::u16string& error) {
    if (!impl_) return NotOpen(error);
    win32::UniqueFile file = std::move(impl_->file);
    impl_.reset();
    const bool flushed = ::FlushFileBuffers(file.get()) != 0;
    if (!flushed) Fail(error);
    // Closed here rather than by its owner, so that a failure is reported.
    if (!::CloseHandle(file.release())) return Fail(error);
    return flushed ? 0 : 1;
}

FileVersion VersionOf(std::u16string_view name) {
    const std::u16string target(name);
    WIN32_FILE_ATTRIBUTE_DATA data;
    FileVersion version;
    if (!::GetFileAttributesExW(Wide(target), GetFileExInfoStandard, &data)) return version;
    version.exists = true;
    version.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    version.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    version.identity = Combine(data.ftCreationTime);
    version.modified = Combine(data.ftLastWriteTime);
    return version;
}

void RemoveLeftoverTemporaries(std::u16string_view name) {
    const std::u16string target = FullPath(name);
    const std::u16string folder = target.substr(0, target.find_last_of(u"\\/:") + 1);
    WIN32_FIND_DATAW data;
    win32::UniqueFind find(::FindFirstFileW(Wide(target + u".*.tmp"), &data));
    if (!find) return;
    do {
        if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        ::DeleteFileW(Wide(folder + win32::FromWide(data.cFileName)));
    } while (::FindNextFileW(find.get(), &data));
}

}  // namespace dtm
