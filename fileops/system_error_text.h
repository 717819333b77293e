// The system's own words for what went wrong.
#pragma once

#include <string>

namespace dtm {

// The system's message for an error code of the platform (GetLastError, errno).
std::u16string SystemErrorText(unsigned long code);

}  // namespace dtm
