// The system's own words for what went wrong.
#pragma once

#include <string>

namespace dtm {

// The system's message for an error code of the platform (GetLastError, errno).
std::u16string SystemErrorText(unsigned long code);
// The platform's code for a name that another file is under already
// (EEXIST, ERROR_ALREADY_EXISTS), for a refusal the program makes itself.
unsigned long NameTakenCode();

}  // namespace dtm
