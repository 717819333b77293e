#include "fileops/folder_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

int FlushFolder(std::u16string_view folder, std::u16string& error) {
    const std::string native = folder.empty() ? std::string(".") : posix::NativePath(folder);
    posix::UniqueFd fd(::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return posix::Fail(error);
    if (::fsync(fd.get()) == 0) return 0;
    // A file system that cannot flush a folder keeps its names as it does
    // its data: there is nothing more to wait for.
    if (errno == EINVAL) return 0;
    return posix::Fail(error);
}

}  // namespace dtm
