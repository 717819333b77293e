// A pass's notices as the console shows them.
#pragma once

#include <cstddef>

#include "cli/progress.h"
#include "core/seams.h"

namespace dtm::cli {

// A pass's notices on standard error, in the user's language.
class ConsoleMessages final : public MessageSink {
public:
    explicit ConsoleMessages(Progress* progress = nullptr) : progress_(progress) {}
    void Tell(const Notice& notice) override;
    bool any() const noexcept { return shown_ > 0; }

private:
    Progress* progress_;
    std::size_t shown_ = 0;
};

}  // namespace dtm::cli
