#include "fileops/system_error_text.h"

#include <windows.h>

#include <memory>

#include "fileops/decimal_text.h"
#include "fileops/win32/wide.h"

namespace dtm {

std::u16string SystemErrorText(unsigned long code) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // Ownership of buffer passes to us here.
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owned(buffer, &::LocalFree);
    if (length == 0 || buffer == nullptr) return u"System error " + DecimalText(code);
    std::u16string text = win32::FromWide(buffer, length);
    // The system's texts end in a period and CR LF; the reports supply their own.
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.')) text.pop_back();
    return text;
}

unsigned long NameTakenCode() { return ERROR_ALREADY_EXISTS; }

}  // namespace dtm
