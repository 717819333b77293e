// How the console program waits for the log's lock: it says at once, on
// standard error, whom it waits for and in which folder, and sleeps between
// its tries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/seams.h"
#include "fileops/file_lock.h"

namespace dtm::cli {

// The holder in the user's language.
std::u16string HolderText(const LockHolder& holder);

class ConsoleWait final : public LockWait {
public:
    // Said once for each holder in a row: a pass that hands the lock to
    // another copy between its groups and takes it back does not repeat it.
    void Waiting(const LockHolder& holder, std::u16string_view logPath) override;
    void Pause(unsigned ms) override { sleeping_.Pause(ms); }

private:
    SleepingWait sleeping_;
    std::optional<LockHolder> told_;
};

}  // namespace dtm::cli
