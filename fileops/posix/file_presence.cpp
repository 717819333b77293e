#include "fileops/file_presence.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

using posix::NativePath;

int IsLocked(std::u16string_view path) {
    posix::UniqueFd fd(::open(NativePath(path).c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    return fd ? 0 : 1;
}

int FindName(std::u16string_view name) {
    struct stat st;
    return ::lstat(NativePath(name).c_str(), &st) == 0 ? 0 : 1;
}

bool FileExists(std::u16string_view path) {
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace dtm
