// Owners of file descriptors: the POSIX code's own, and the shared headers'
// form of one (UniqueFileHandle), which holds the same number; and of folder
// listings.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <memory>

#include "fileops/file_handle.h"
#include "fileops/unique_handle.h"

namespace dtm::posix {

struct FdTraits {
    using Type = int;
    static constexpr int Invalid() noexcept { return -1; }
    // Don't retry close on EINTR: the descriptor is gone either way.
    static bool Close(int fd) noexcept { return ::close(fd) == 0; }
};

using UniqueFd = UniqueHandle<FdTraits>;

// An open folder listing (opendir, fdopendir).
struct CloseDir {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, CloseDir>;

inline int Fd(const UniqueFileHandle& handle) noexcept { return static_cast<int>(handle.get()); }

// Ownership passes to the handle.
inline UniqueFileHandle Shared(UniqueFd fd) noexcept { return UniqueFileHandle(fd.release()); }

}  // namespace dtm::posix
