// The window's words for a notice: its texts exactly as the user sees them.
#pragma once

#include <string>

#include "core/notice.h"

namespace dtm {

std::u16string WindowText(const Notice& notice);

}  // namespace dtm
