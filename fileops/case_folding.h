// Text compared without regard to letter case.
#pragma once

#include <string>
#include <string_view>

namespace dtm {

// Equality without regard to letter case, as the rename log's look-up uses it.
bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b);
// A key for hashing: texts that SameTextIgnoringCase calls equal have equal keys.
std::string TextKey(std::u16string_view text);

}  // namespace dtm
