#include "fileops/folder_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

FileError FlushFolder(std::u16string_view folder) {
    const std::string native = folder.empty() ? std::string(".") : posix::NativePath(folder);
    posix::UniqueFd fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return posix::Failure(FileOperation::kFlushFolder, folder);
    if (::fsync(fd.get()) == 0) return {};
    // A file system that cannot flush a folder keeps its names as it does
    // its data: there is nothing more to wait for.
    if (errno == EINVAL) return {};
    return posix::Failure(FileOperation::kFlushFolder, folder);
}

}  // namespace dtm
