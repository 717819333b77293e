#include "fileops/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include <dirent.h>

#include "fileops/posix/own_file.h"
#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"
#include "fileops/system_error_text.h"

namespace dtm {
namespace {

using posix::CheckPlainFile;
using posix::Fail;
using posix::FailOpen;
using posix::kOwnFileFlags;
using posix::NativePath;
using posix::UniqueFd;

// What a call on a descriptor that is not there would report.
int NotOpen(std::u16string& error) {
    error = SystemErrorText(EBADF);
    return 1;
}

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

// Writes a file through to the disk, creating it with the flags given. A
// file it opened and could not write whole is closed and removed.
int WriteFileWith(const std::string& path, int flags, std::string_view bytes, std::u16string& error) {
    UniqueFd fd(::open(path.c_str(), O_WRONLY | kOwnFileFlags | flags, 0666));
    if (!fd) return FailOpen(error);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        Fail(error);
        fd.Close();
        ::unlink(path.c_str());
        return 1;
    }
    if (fd.Close() != 0) {
        Fail(error);
        ::unlink(path.c_str());
        return 1;
    }
    return 0;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The whole file into text, a string of bytes or of two-byte units that
// takes the bytes as they lie; size receives how many were read.
template <typename Text>
int ReadWholeFileInto(std::u16string_view name, Text& text, std::size_t& size, std::u16string& error,
                      unsigned long long maxBytes) {
    constexpr std::size_t kUnit = sizeof(typename Text::value_type);
    UniqueFd fd(::open(NativePath(name).c_str(), O_RDONLY | kOwnFileFlags));
    if (!fd) return FailOpen(error);
    struct stat st;
    if (CheckPlainFile(fd.get(), error, &st) != 0) return 1;
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = SystemErrorText(EFBIG);
        return 1;
    }
    const std::size_t expected = static_cast<std::size_t>(st.st_size);
    Text content;
    content.resize((expected + kUnit - 1) / kUnit);
    std::size_t done = 0;
    for (;;) {
        // Past the size it had, a file that grew meanwhile is read in small
        // pieces, so that one that did not costs no second buffer.
        char more[4096];
        const bool inside = done < expected;
        // Bytes may be written into any object.
        char* const at = reinterpret_cast<char*>(content.data());
        const ssize_t got = inside ? ::read(fd.get(), at + done, expected - done) : ::read(fd.get(), more, sizeof more);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Fail(error);
        }
        if (got == 0) break;
        if (!inside) {
            content.resize((done + static_cast<std::size_t>(got) + kUnit - 1) / kUnit);
            std::memcpy(reinterpret_cast<char*>(content.data()) + done, more, static_cast<std::size_t>(got));
        }
        done += static_cast<std::size_t>(got);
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
    const std::string target = NativePath(name);
    // Made anew under a name no one can guess and take first; whatever
    // stands under a name already taken is left alone.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string temporary;
    for (int attempt = 0;; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
        temporary = target + suffix;
        if (WriteFileWith(temporary, O_CREAT | O_EXCL, bytes, error) == 0) break;
        if (errno != EEXIST || attempt == 8) return 1;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        Fail(error);
        ::unlink(temporary.c_str());
        return 1;
    }
    // The new name itself reaches the disk with the folder.
    UniqueFd folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.get());
    return 0;
}

int CreateNewFile(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    return WriteFileWith(NativePath(name), O_CREAT | O_EXCL, bytes, error);
}

struct AppendingFile::Impl {
    UniqueFd fd;
};

void AppendingFile::DeleteImpl::operator()(Impl* impl) const noexcept { delete impl; }

int AppendingFile::Open(std::u16string_view name, std::u16string& error) {
    Close();
    UniqueFd fd(::open(NativePath(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | kOwnFileFlags, 0666));
    if (!fd) return FailOpen(error);
    struct stat st;
    if (CheckPlainFile(fd.get(), error, &st) != 0) return 1;
    impl_.reset(new Impl{std::move(fd)});
    end_ = static_cast<unsigned long long>(st.st_size);
    return 0;
}

int AppendingFile::Append(std::string_view bytes, std::u16string& error) {
    if (!impl_) return NotOpen(error);
    if (!WriteAll(impl_->fd.get(), bytes)) {
        Fail(error);
        // Part of it may be there: where the file ends is the file's to say.
        struct stat st;
        if (::fstat(impl_->fd.get(), &st) == 0) end_ = static_cast<unsigned long long>(st.st_size);
        return 1;
    }
    end_ += bytes.size();
    return 0;
}

int AppendingFile::TruncateTo(unsigned long long size, std::u16string& error) {
    if (!impl_) return NotOpen(error);
    if (::ftruncate(impl_->fd.get(), static_cast<off_t>(size)) != 0 || ::fsync(impl_->fd.get()) != 0) return Fail(error);
    end_ = size;
    return 0;
}

int AppendingFile::Flush(std::u16string& error) {
    if (!impl_) return NotOpen(error);
    return ::fsync(impl_->fd.get()) == 0 ? 0 : Fail(error);
}

int AppendingFile::FlushAndClose(std::u16string& error) {
    if (!impl_) return NotOpen(error);
    UniqueFd fd = std::move(impl_->fd);
    impl_.reset();
    const bool flushed = ::fsync(fd.get()) == 0;
    if (!flushed) Fail(error);
    // Closed here rather than by its owner, so that a failure is reported.
    if (fd.Close() != 0) return Fail(error);
    return flushed ? 0 : 1;
}

FileVersion VersionOf(std::u16string_view name) {
    struct stat st;
    FileVersion version;
    if (::lstat(NativePath(name).c_str(), &st) != 0) return version;
    version.exists = true;
    version.folder = S_ISDIR(st.st_mode);
    version.size = static_cast<unsigned long long>(st.st_size);
    version.identity = (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
    version.modified = static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                       static_cast<unsigned long long>(st.st_mtim.tv_nsec);
    return version;
}

void RemoveLeftoverTemporaries(std::u16string_view name) {
    const std::string target = NativePath(name);
    if (target.empty()) return;
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string prefix = target.substr(folder.size()) + ".";
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
    if (!dir) return;
    constexpr std::string_view kSuffix = ".tmp";
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view found(entry->d_name);
        if (!found.starts_with(prefix) || !found.ends_with(kSuffix) || found.size() <= prefix.size() + kSuffix.size())
            continue;
        const std::string path = folder + std::string(found);
        struct stat st;
        // Only plain files: a link of that name is removed as a link, never followed.
        if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) ::unlink(path.c_str());
    }
}

}  // namespace dtm
