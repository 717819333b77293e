#include "fileops/clock.h"

#include <windows.h>

namespace dtm {

std::tm LocalTimeOf(std::time_t moment) {
    std::tm local{};
    // The C runtime's localtime reads TZ when it is set.
    if (const std::tm* t = std::localtime(&moment)) local = *t;
    return local;
}

std::uint32_t ReadSystemTick() { return ::GetTickCount(); }

}  // namespace dtm
