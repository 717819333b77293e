/*
 * Holds a write lock on one byte of an existing file until the object's descriptor closes.
 */
#include "support/held_byte.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "fileops/posix/unique_fd.h"
#include "support/temp_dir.h"

namespace dtm::test {

struct HeldByte::State {
    posix::UniqueFd fd;
};

HeldByte::HeldByte(std::u16string_view path, unsigned long long offset) : state_(std::make_unique<State>()) {
    state_->fd.reset(::open(FsPath(path).c_str(), O_RDWR | O_CLOEXEC));
    struct flock byte {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = static_cast<off_t>(offset);
    byte.l_len = 1;
    // F_OFD_SETLK ties the lock to this open, so it conflicts even with other opens in the same
    // process, and it fails at once instead of waiting.
    if (!state_->fd || ::fcntl(state_->fd.get(), F_OFD_SETLK, &byte) != 0) {
        throw std::runtime_error("cannot lock a byte of a test file: errno " + std::to_string(errno));
    }
}

HeldByte::~HeldByte() = default;

}  // namespace dtm::test
