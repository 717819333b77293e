/*
 * Closes a file handle by handing it to FdTraits as an int.
 */
#include "fileops/posix/unique_fd.h"

namespace dtm {

bool FileHandleTraits::Close(Type handle) noexcept { return posix::FdTraits::Close(static_cast<int>(handle)); }

}  // namespace dtm
