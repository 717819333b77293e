#include "fileops/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"
#include "fileops/system_error_text.h"

namespace dtm {
namespace {

using posix::Fail;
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
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | flags, 0666));
    if (!fd) return Fail(error);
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

}  // namespace

int ReadWholeFile(std::u16string_view name, std::string& bytes, std::u16string& error,
                  unsigned long long maxBytes) {
    UniqueFd fd(::open(NativePath(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat st;
    if (!fd || ::fstat(fd.get(), &st) != 0) return Fail(error);
    if (S_ISDIR(st.st_mode)) {
        error = SystemErrorText(EISDIR);
        return 1;
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        error = SystemErrorText(EFBIG);
        return 1;
    }
    std::string content;
    content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == content.size()) content.resize(content.size() + 4096);  // grew meanwhile
        const ssize_t got = ::read(fd.get(), content.data() + done, content.size() - done);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Fail(error);
        }
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    content.resize(done);
    bytes = std::move(content);
    return 0;
}

int ReplaceFileContent(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    const std::string target = NativePath(name);
    const std::string temporary = target + "." + std::to_string(::getpid()) + ".tmp";
    if (WriteFileWith(temporary, O_CREAT | O_TRUNC, bytes, error) != 0) return 1;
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
    UniqueFd fd(::open(NativePath(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    if (!fd) return Fail(error);
    impl_.reset(new Impl{std::move(fd)});
    return 0;
}

int AppendingFile::Append(std::string_view bytes, std::u16string& error) {
    if (!impl_) return NotOpen(error);
    return WriteAll(impl_->fd.get(), bytes) ? 0 : Fail(error);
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
    if (::stat(NativePath(name).c_str(), &st) != 0) return version;
    version.exists = true;
    version.folder = S_ISDIR(st.st_mode);
    version.size = static_cast<unsigned long long>(st.st_size);
    version.identity = (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
    version.modified = static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                       static_cast<unsigned long long>(st.st_mtim.tv_nsec);
    return version;
}

}  // namespace dtm
