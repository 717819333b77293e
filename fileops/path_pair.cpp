#include "fileops/shell_operations.h"

#include <algorithm>

#include "fileops/unit_words.h"

namespace dtm {
namespace {

bool HoldsNul(std::u16string_view path) {
    // Every path renamed comes through here: it is looked over a word of
    // four units at a time.
    return path.find(u'\0', words::SkipUnitsNotBelow(path, 1)) != std::u16string_view::npos;
}

bool Storable(std::u16string_view path) { return path.size() <= PathPair::kMaxPathUnits && !HoldsNul(path); }

}  // namespace

PathPair::PathPair(std::u16string_view from, std::u16string_view to) {
    if (!Storable(from) || !Storable(to)) {
        longFrom_.assign(from);
        longTo_.assign(to);
        return;
    }
    std::copy(from.begin(), from.end(), units_.begin());
    std::copy(to.begin(), to.end(), units_.begin() + kHalfUnits);
    fromSize_ = from.size();
    toSize_ = to.size();
    fits_ = true;
}

}  // namespace dtm
