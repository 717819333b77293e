/*
 * Reads whole files, writes new ones, appends to a file kept open and clears away leftover
 * temporaries, all through Win32 handles. A file can be replaced whole by NewFile's Make, Write
 * and Finish, in that order, then MoveIntoPlace, so that the target's name is touched only once
 * the new bytes are flushed. AppendingFile keeps end_ in step with the file's real end across
 * appends, failures and truncations. Failures come back as a FileError with the operation and the
 * name.
 */
#include "fileops/file_io.h"

#include <windows.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "fileops/absolute_path.h"
#include "fileops/file_reading.h"
#include "fileops/new_file.h"
#include "fileops/temporary_name.h"
#include "fileops/win32/own_file.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Failure;
using win32::Handle;
using win32::Wide;

// Writes all the bytes to an open file.
bool WriteAll(HANDLE file, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        // WriteFile counts in 32 bits, so the bytes go in pieces of at most 1 MiB: 2.5 MiB takes
        // at least three calls. A call that writes nothing counts as failure, or the loop might
        // never end.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        if (!::WriteFile(file, bytes.data() + done, want, &put, nullptr) || put == 0) return false;
        done += put;
    }
    return true;
}

unsigned long long Combine(const FILETIME& t) {
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

FileError ReadFileBytes(std::u16string_view name, unsigned long long maxBytes, const ReadRoom& room,
                        std::size_t& done) {
    constexpr FileOperation kRead = FileOperation::kRead;
    const std::u16string target(name);
    // Sharing only reading makes the open fail while another handle can write to the file, one
    // held by AppendingFile included.
    win32::UniqueFile file(::CreateFileW(Wide(target), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | win32::kOwnFileFlags, nullptr));
    if (!file) return Failure(kRead, name);
    if (const DWORD problem = win32::OwnFileProblem(file.get())) return FileError(kRead, name, problem);
    LARGE_INTEGER length;
    if (!::GetFileSizeEx(file.get(), &length)) return Failure(kRead, name);
    // Before the size is cut to size_t, which on a 32-bit build keeps only
    // its remainder modulo 4 GiB; no string holds more than half of size_t.
    const auto bytes = static_cast<unsigned long long>(length.QuadPart);
    if (bytes > maxBytes || bytes > std::numeric_limits<std::size_t>::max() / 2) {
        return FileError(kRead, name, ERROR_FILE_TOO_LARGE);
    }
    const std::size_t expected = static_cast<std::size_t>(bytes);
    // Room is asked for only after the size has passed the limits, and done is set only from here
    // on: an earlier failure leaves it as the caller had it. Afterwards it counts the bytes read,
    // fewer than expected if the file shrank.
    char* const at = room(expected);
    done = 0;
    while (done < expected) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(expected - done, 1u << 20));
        if (!::ReadFile(file.get(), at + done, want, &got, nullptr)) return Failure(kRead, name);
        if (got == 0) break;  // the file shrank while it was read
        done += got;
    }
    return {};
}

NewFile::~NewFile() {
    if (path_.empty()) return;
    // Closed first: our own handle, which shares nothing, would make the delete fail.
    file_.reset();
    ::DeleteFileW(Wide(path_));
}

// CREATE_NEW fails when the name exists, so no other file is ever overwritten. path_ is set only
// after success: the destructor deletes what it names, and must not delete a file that was already
// there. Errors carry name_, not the path tried.
FileError NewFile::Make(std::u16string path) {
    win32::UniqueFile file(
        ::CreateFileW(Wide(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Failure(operation_, name_);
    file_ = win32::Shared(std::move(file));
    path_ = std::move(path);
    return {};
}

bool NewFile::Taken(const FileError& error) noexcept {
    return error.code() == ERROR_FILE_EXISTS || error.code() == ERROR_ALREADY_EXISTS;
}

FileError NewFile::Write(std::string_view bytes) {
    return WriteAll(Handle(file_), bytes) ? FileError() : Failure(operation_, name_);
}

// Flushed before closing, since written bytes may still be in the system's cache. If the flush
// fails, the handle stays open for the destructor to close. path_ stays set, so the destructor
// still deletes the file unless path_ is emptied.
FileError NewFile::Finish() {
    if (!::FlushFileBuffers(Handle(file_)) || !file_.Close()) return Failure(operation_, name_);
    return {};
}

FileError MoveIntoPlace(const std::u16string& temporary, std::u16string_view name) {
    const std::u16string target = FullPath(name);
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails, so the temporary must be on
    // the target's volume.
    if (!::MoveFileExW(Wide(temporary), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return Failure(FileOperation::kReplace, name);
    }
    return {};
}

FileError AppendingFile::Open(std::u16string_view name) {
    constexpr FileOperation kOpen = FileOperation::kOpen;
    // Whatever was open is closed first, and file_ is set only at the end: after a failed Open
    // nothing is open.
    Close();
    path_ = name;
    win32::UniqueFile file(::CreateFileW(Wide(path_), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL | win32::kOwnFileFlags, nullptr));
    if (!file) return Failure(kOpen, name);
    if (FileError problem = win32::OwnFileToWriteProblem(file.get(), kOpen, name)) return problem;
    LARGE_INTEGER zero{};
    LARGE_INTEGER end{};
    // Besides giving the size, this leaves the file pointer at the end, where Append writes
    // without seeking.
    if (!::SetFilePointerEx(file.get(), zero, &end, FILE_END)) return Failure(kOpen, name);
    file_ = win32::Shared(std::move(file));
    end_ = static_cast<unsigned long long>(end.QuadPart);
    return {};
}

FileError AppendingFile::Append(std::string_view bytes) {
    if (!file_) return FileError(FileOperation::kAppend, path_, ERROR_INVALID_HANDLE);
    if (!WriteAll(Handle(file_), bytes)) {
        // Made before the seek below, which could replace the system's last error.
        FileError error = Failure(FileOperation::kAppend, path_);
        // Part of it may be there: where the file ends is the file's to say.
        LARGE_INTEGER zero{};
        LARGE_INTEGER end{};
        if (::SetFilePointerEx(Handle(file_), zero, &end, FILE_END)) end_ = static_cast<unsigned long long>(end.QuadPart);
        return error;
    }
    end_ += bytes.size();
    return {};
}

FileError AppendingFile::TruncateTo(unsigned long long size) {
    if (!file_) return FileError(FileOperation::kTruncate, path_, ERROR_INVALID_HANDLE);
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    // The end is set where the pointer stands, so the seek comes first, and the next Append
    // continues from size. After an append that failed part way from 100 to 130, TruncateTo(100)
    // drops the 30 bytes. A size past the end lengthens the file.
    if (!::SetFilePointerEx(Handle(file_), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(Handle(file_)) ||
        !::FlushFileBuffers(Handle(file_))) {
        return Failure(FileOperation::kTruncate, path_);
    }
    end_ = size;
    return {};
}

// Opened without delete sharing: nobody can remove or replace it while open.
bool AppendingFile::StillAtItsPath() const noexcept { return open(); }

FileError AppendingFile::Flush() {
    if (!file_) return FileError(FileOperation::kFlush, path_, ERROR_INVALID_HANDLE);
    return ::FlushFileBuffers(Handle(file_)) ? FileError() : Failure(FileOperation::kFlush, path_);
}

// Who owns a file is for its folder's permissions to say here.
FileError CheckNotAnotherUsers(std::u16string_view, FileOperation) { return {}; }

FileVersion VersionOf(std::u16string_view name) {
    const std::u16string target(name);
    WIN32_FILE_ATTRIBUTE_DATA data;
    FileVersion version;
    // A failed query, for a missing file or any other reason, returns the version as constructed.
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
        // The pattern also matches short names and look-alikes: only a name
        // of exactly the form the program writes is its own.
        if (!IsTemporaryNameFor<char16_t>(win32::FromWide(data.cFileName),
                                          std::u16string_view(target).substr(folder.size()))) {
            continue;
        }
        ::DeleteFileW(Wide(folder + win32::FromWide(data.cFileName)));
    } while (::FindNextFileW(find.get(), &data));
}

}  // namespace dtm
