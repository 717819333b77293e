// POSIX has no sharing modes and root ignores permissions, so the file is
// moved aside while the object lives: the probe then finds it vanished,
// another of the cases it reports as locked.
#include "support/blocked_file.h"

#include <filesystem>

#include "support/temp_dir.h"

namespace dtm::test {

struct BlockedFile::State {
    std::filesystem::path original;
    std::filesystem::path aside;
};

BlockedFile::BlockedFile(std::u16string_view path) : state_(std::make_unique<State>()) {
    state_->original = FsPath(path);
    state_->aside = state_->original;
    state_->aside += ".aside";
    std::filesystem::rename(state_->original, state_->aside);
}

BlockedFile::~BlockedFile() {
    std::error_code ignored;
    std::filesystem::rename(state_->aside, state_->original, ignored);
}

}  // namespace dtm::test
