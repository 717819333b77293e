/*
 * Turns each settings read or write into one call on the system's private-profile functions. The
 * integer versions pass through the text versions, so they share the buffer limit when reading and
 * the exception when writing.
 */
#include "ui/framework/ini_file.h"

#include <windows.h>

#include "core/app_error.h"
#include "core/int_text.h"
#include "fileops/decimal_text.h"
#include "fileops/win32/wide.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm::ui {
namespace {

constexpr DWORD kValueBufferUnits = 2048;

using win32::Wide;

}  // namespace

std::u16string TIniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                    std::u16string_view fallback) const {
    // The views need not end in a null, which the system function expects, so each is copied into
    // a string that does.
    const std::u16string s(section), k(key), f(fallback);
    std::u16string value(kValueBufferUnits, u'\0');
    const DWORD length = ::GetPrivateProfileStringW(Wide(s), Wide(k), Wide(f), Wide(value),
                                                    kValueBufferUnits, Wide(fileName_));
    // The returned length leaves out the terminating null: a value of 5 units cuts the 2048-unit
    // buffer to 5.
    value.resize(length);
    return value;
}

int TIniFile::ReadInteger(std::u16string_view section, std::u16string_view key, int fallback) const {
    // With an empty fallback here, a missing key reaches SettingToInteger as empty text.
    return SettingToInteger(ReadString(section, key, u""), fallback);
}

void TIniFile::WriteString(std::u16string_view section, std::u16string_view key, std::u16string_view value) const {
    const std::u16string s(section), k(key), v(value);
    if (!::WritePrivateProfileStringW(Wide(s), Wide(k), Wide(v), Wide(fileName_))) {
        throw AppError(FormatText(text::kCannotWriteSettings, {fileName_}));
    }
}

void TIniFile::WriteInteger(std::u16string_view section, std::u16string_view key, int value) const {
    WriteString(section, key, DecimalText(value));
}

}  // namespace dtm::ui
