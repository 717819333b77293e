#include "fileops/shell_operations.h"

#include <algorithm>

namespace dtm {
namespace {

bool Storable(std::u16string_view path) {
    return path.size() <= PathPair::kMaxPathUnits &&
           path.find(u'\0') == std::u16string_view::npos;
}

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
