#include "fileops/system_error_text.h"

#include <errno.h>
#include <string.h>

#include "fileops/utf.h"

namespace dtm {

std::u16string SystemErrorText(unsigned long code) {
    char buffer[256];
    // GNU strerror_r returns the text, which need not be in buffer.
    const char* text = ::strerror_r(static_cast<int>(code), buffer, sizeof buffer);
    return FromUtf8(text);
}

unsigned long NameTakenCode() { return EEXIST; }

}  // namespace dtm
