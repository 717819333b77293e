// Another open of the file with read sharing only, as a program that has the
// file open would hold it.
#include "support/blocked_file.h"

#include <stdexcept>

#include "support/win32/held_open.h"

namespace dtm::test {

struct BlockedFile::State {
    win32::UniqueFile handle;
};

BlockedFile::BlockedFile(std::u16string_view path) : state_(std::make_unique<State>()) {
    state_->handle = HoldOpen(path, GENERIC_READ, FILE_SHARE_READ);
    if (!state_->handle) throw std::runtime_error("cannot hold the test file open");
}

BlockedFile::~BlockedFile() = default;

}  // namespace dtm::test
