/*
 * Reads whole files, appends to open ones, and replaces files by way of a new file that is renamed
 * over the old one. For a replacement the order matters: Make creates the file, Write fills it,
 * Finish flushes and closes it, and MoveIntoPlace then renames it and flushes the folder.
 * AppendingFile keeps its descriptor in file_ and the file's length in end_, which Append and
 * TruncateTo bring up to date. Failures come back as a FileError with the operation, the name and
 * a code.
 */
#include "fileops/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <dirent.h>

#include "fileops/file_reading.h"
#include "fileops/folder_flush.h"
#include "fileops/new_file.h"
#include "fileops/path_rules.h"
#include "fileops/posix/own_file.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"
#include "fileops/temporary_name.h"

namespace dtm {
namespace {

using posix::CheckPlainFile;
using posix::Failure;
using posix::Fd;
using posix::kOwnFileFlags;
using posix::NativePath;
using posix::OpenFailure;
using posix::UniqueFd;

// A write may take fewer bytes than asked, so the rest is offered again from where it stopped: of
// 10 bytes with 4 taken, the next call gets 6. On false, some bytes may already be written, and
// errno still tells why.
bool WriteAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

}  // namespace

// The caller owns the buffer: room(n) returns where n bytes fit, and must keep the bytes already
// read when it is asked for more. done counts the bytes read so far, also when a later read fails.
FileError ReadFileBytes(std::u16string_view name, unsigned long long maxBytes, const ReadRoom& room,
                        std::size_t& done) {
    constexpr FileOperation kRead = FileOperation::kRead;
    UniqueFd fd(::open(NativePath(name).c_str(), O_RDONLY | kOwnFileFlags));
    if (!fd) return OpenFailure(kRead, name);
    struct stat st {};
    if (FileError error = CheckPlainFile(fd.get(), kRead, name, &st)) return error;
    // Tested before room is asked for, so an oversized file costs no memory. The limit covers the
    // size at opening; what the file gains while it is read comes on top.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return FileError(kRead, name, EFBIG);
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    char* at = room(expected);
    done = 0;
    for (;;) {
        // Past the size it had, a file that grew meanwhile is read in small
        // pieces, so that one that did not costs no second buffer.
        char more[4096];
        const bool inside = done < expected;
        const ssize_t got = inside ? ::read(fd.get(), at + done, expected - done) : ::read(fd.get(), more, sizeof more);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Failure(kRead, name);
        }
        if (got == 0) break;
        // For a file of 100 bytes that grew by 20, the first reads fill at, the next one puts 20
        // bytes in more, and room(120) makes space to copy them to offset 100.
        if (!inside) {
            at = room(done + static_cast<std::size_t>(got));
            std::memcpy(at + done, more, static_cast<std::size_t>(got));
        }
        done += static_cast<std::size_t>(got);
    }
    return {};
}

// An empty path_ means there is no file to remove. The descriptor is closed before the name is
// unlinked.
NewFile::~NewFile() {
    if (path_.empty()) return;
    file_.reset();
    ::unlink(NativePath(path_).c_str());
}

FileError NewFile::Make(std::u16string path) {
    // A replacement keeps what the file it replaces had: its permissions
    // and, where this user may give them, its owner and group; a file of
    // another user's is not replaced. It is made private until then, and a
    // new file stays so.
    struct stat old {};
    // When path is name_ itself, the file is being created under its final name and there is
    // nothing to take over. lstat keeps a link from passing for the plain file it leads to.
    const bool replacing = path != name_ && ::lstat(NativePath(name_).c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing) {
        if (FileError error = posix::CheckOwnedByThisUser(old, operation_, name_)) return error;
    }
    // O_EXCL makes the open fail with EEXIST if the name is in use, so a file or link already
    // there is not written to.
    UniqueFd fd(::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | kOwnFileFlags, posix::kOwnFileMode));
    if (!fd) return OpenFailure(operation_, name_);
    if (replacing) {
        // Not this user's to give away: the file stays this user's.
        if (::fchown(fd.get(), old.st_uid, old.st_gid) != 0) (void)::fchown(fd.get(), static_cast<uid_t>(-1), old.st_gid);
        // The mode comes after the owner because a change of owner can clear the set-user and
        // set-group bits, which 07777 includes.
        if (::fchmod(fd.get(), old.st_mode & 07777) != 0) {
            // The error is built before the unlink, which could change errno. path_ is not set
            // yet, so the destructor would not remove this file.
            FileError error = Failure(operation_, name_);
            ::unlink(NativePath(path).c_str());
            return error;
        }
    }
    file_ = posix::Shared(std::move(fd));
    // From here on the destructor removes the file; set any earlier, path_ could make it delete a
    // file that another caller created.
    path_ = std::move(path);
    return {};
}

// Tells a name already in use from other failures of Make, so that a caller can try another name.
bool NewFile::Taken(const FileError& error) noexcept { return error.code() == EEXIST; }

FileError NewFile::Write(std::string_view bytes) {
    return WriteAll(Fd(file_), bytes) ? FileError() : Failure(operation_, name_);
}

FileError NewFile::Finish() {
    // The flush comes before the close, and both before MoveIntoPlace: otherwise the new name
    // could reach the disk ahead of its content. If the flush fails, file_ stays open until the
    // destructor resets it.
    if (::fsync(Fd(file_)) != 0 || !file_.Close()) return Failure(operation_, name_);
    return {};
}

FileError MoveIntoPlace(const std::u16string& temporary, std::u16string_view name) {
    if (::rename(NativePath(temporary).c_str(), NativePath(name).c_str()) != 0) {
        return Failure(FileOperation::kReplace, name);
    }
    // The new name itself reaches the disk with the folder; until it has,
    // the replace is not done.
    if (const FileError error = FlushFolder(path::Folder(name))) {
        // The rename has already happened here, so name holds the new content although an error is
        // returned. The folder's code is reported under the operation and name the caller knows.
        return FileError(FileOperation::kReplace, name, error.code());
    }
    return {};
}

// A file opened before is closed first, and file_ is set once the checks have passed, so a failed
// Open leaves nothing open.
FileError AppendingFile::Open(std::u16string_view name) {
    Close();
    path_ = name;
    UniqueFd fd(::open(NativePath(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | kOwnFileFlags, posix::kOwnFileMode));
    if (!fd) return OpenFailure(FileOperation::kOpen, name);
    struct stat st {};
    if (FileError error = posix::CheckOwnFileToWrite(fd.get(), FileOperation::kOpen, name, &st)) return error;
    file_ = posix::Shared(std::move(fd));
    end_ = static_cast<unsigned long long>(st.st_size);
    return {};
}

// False once the path names another file or none, for instance after the file was renamed or
// deleted while open.
bool AppendingFile::StillAtItsPath() const noexcept { return file_ && posix::NamesOpenFile(Fd(file_), path_); }

FileError AppendingFile::Append(std::string_view bytes) {
    if (!file_) return FileError(FileOperation::kAppend, path_, EBADF);
    if (!WriteAll(Fd(file_), bytes)) {
        FileError error = Failure(FileOperation::kAppend, path_);
        // Part of it may be there: where the file ends is the file's to say.
        struct stat st;
        // If 10 bytes were to follow at 100 and 4 got through, end_ becomes 104, a place from
        // which the caller can truncate back to 100.
        if (::fstat(Fd(file_), &st) == 0) end_ = static_cast<unsigned long long>(st.st_size);
        return error;
    }
    end_ += bytes.size();
    return {};
}

FileError AppendingFile::TruncateTo(unsigned long long size) {
    if (!file_) return FileError(FileOperation::kTruncate, path_, EBADF);
    // The new length is flushed at once, and end_ changes when both calls have succeeded.
    if (::ftruncate(Fd(file_), static_cast<off_t>(size)) != 0 || ::fsync(Fd(file_)) != 0) {
        return Failure(FileOperation::kTruncate, path_);
    }
    end_ = size;
    return {};
}

FileError AppendingFile::Flush() {
    if (!file_) return FileError(FileOperation::kFlush, path_, EBADF);
    return ::fsync(Fd(file_)) == 0 ? FileError() : Failure(FileOperation::kFlush, path_);
}

// Describes the name itself, so a link gives its own size and time, not its target's. A name that
// cannot be looked at gives a version with exists left as it was made.
FileVersion VersionOf(std::u16string_view name) {
    struct stat st;
    FileVersion version;
    if (::lstat(NativePath(name).c_str(), &st) != 0) return version;
    version.exists = true;
    version.folder = S_ISDIR(st.st_mode);
    version.size = static_cast<unsigned long long>(st.st_size);
    // Device and file number are folded into one value, the device shifted above the low 40 bits.
    version.identity = (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
    version.modified = static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                       static_cast<unsigned long long>(st.st_mtim.tv_nsec);
    return version;
}

FileError CheckNotAnotherUsers(std::u16string_view name, FileOperation operation) {
    struct stat st;
    // A name that cannot be looked at, such as one not there yet, has no owner to object to.
    if (::lstat(NativePath(name).c_str(), &st) != 0) return {};
    return posix::CheckOwnedByThisUser(st, operation, name);
}

void RemoveLeftoverTemporaries(std::u16string_view name) {
    const std::string target = NativePath(name);
    if (target.empty()) return;
    // "a/b.txt" splits into folder "a/" and base "b.txt". Without a slash, folder stays empty: "."
    // is opened, but the paths built below remain plain names.
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = target.substr(folder.size());
    const posix::UniqueDir dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view found(entry->d_name);
        if (!IsTemporaryNameFor<char>(found, base)) continue;
        const std::string path = folder + std::string(found);
        struct stat st;
        // Only plain files: a link of that name is removed as a link, never followed.
        if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(path.c_str());
    }
}

}  // namespace dtm
