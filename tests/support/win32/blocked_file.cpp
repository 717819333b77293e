// Another open of the file with read sharing only, as a program that has the
// file open would hold it.
#include "support/blocked_file.h"

#include <stdexcept>

#include "fileops/win32/unique_handle.h"

namespace dtm::test {

struct BlockedFile::State {
    win32::UniqueFile handle;
};

BlockedFile::BlockedFile(std::u16string_view path) : state_(std::make_unique<State>()) {
    const std::u16string target(path);
    state_->handle.reset(::CreateFileW(win32::Wide(target), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!state_->handle) throw std::runtime_error("cannot hold the test file open");
}

BlockedFile::~BlockedFile() = default;

}  // namespace dtm::test
