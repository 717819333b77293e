// Arbitrary UTF-16LE text as a settings value (an odd last byte is dropped,
// as the settings reader would never see half a unit).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/int_text.h"
#include "fileops/decimal_text.h"
#include "fileops/utf.h"

namespace {

constexpr int kFallback = 12345;

void PrintText(const std::u16string& text) {
    std::fprintf(stderr, "  text (%zu units):", text.size());
    for (const char16_t unit : text) std::fprintf(stderr, " %04X", static_cast<unsigned>(unit));
    std::fprintf(stderr, "\n");
}

[[noreturn]] void Fail(const std::u16string& text, const char* why) {
    std::fprintf(stderr, "int_text_fuzz: %s\n", why);
    PrintText(text);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }

    const std::optional<int> parsed = dtm::ParseInteger(text);
    if (parsed) {
        // The program writes settings back in decimal; that has to read as the same value.
        const std::u16string written = dtm::DecimalText(*parsed);
        const std::optional<int> reread = dtm::ParseInteger(written);
        if (reread != parsed) {
            std::fprintf(stderr, "parsed %d, wrote \"%s\", read back %s\n", *parsed, dtm::ToUtf8(written).c_str(),
                         reread ? std::to_string(*reread).c_str() : "no integer");
            Fail(text, "a parsed value does not survive being written in decimal");
        }
    }

    const bool hex_prefix = text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X');
    // With the "0x" prefix the setting must read as if it had been written with '$'.
    const int expected = hex_prefix ? dtm::ParseInteger(u"$" + text.substr(2)).value_or(kFallback)
                                    : parsed.value_or(kFallback);
    const int setting = dtm::SettingToInteger(text, kFallback);
    if (setting != expected) {
        std::fprintf(stderr, "setting read as %d, expected %d\n", setting, expected);
        Fail(text, hex_prefix ? "a \"0x\" setting does not read as '$' hexadecimal"
                              : "a setting does not read as ParseInteger with the fallback");
    }
    return 0;
}
