// Arbitrary bytes as a rename log file. Whatever the loader makes of them has
// to survive being written out and read back unchanged, or restoring after a
// restart would see different names than the ones that were recorded.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/log_lines.h"

namespace {

void PrintLine(const char* label, const std::u16string& line) {
    std::fprintf(stderr, "  %s (%zu units):", label, line.size());
    for (const char16_t unit : line) std::fprintf(stderr, " %04X", static_cast<unsigned>(unit));
    std::fprintf(stderr, "\n");
}

[[noreturn]] void Fail(const char* why) {
    std::fprintf(stderr, "log_loader_fuzz: %s\n", why);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::u16string> lines = dtm::DecodeLog(bytes);

    // A terminator or a NUL inside a line would split or cut it on the next load.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string::npos) {
            std::fprintf(stderr, "line %zu of %zu:\n", i, lines.size());
            PrintLine("line", lines[i]);
            Fail("a decoded line holds CR, LF or NUL");
        }
    }

    const std::vector<std::u16string> again = dtm::DecodeLog(dtm::EncodeLog(lines));
    if (again != lines) {
        std::fprintf(stderr, "decoded %zu lines, read back %zu\n", lines.size(), again.size());
        for (std::size_t i = 0; i < lines.size() || i < again.size(); ++i) {
            if (i < lines.size() && i < again.size() && lines[i] == again[i]) continue;
            std::fprintf(stderr, "first difference at line %zu:\n", i);
            if (i < lines.size()) PrintLine("decoded", lines[i]);
            if (i < again.size()) PrintLine("read back", again[i]);
            break;
        }
        Fail("encoding the decoded lines and decoding them again changed them");
    }
    return 0;
}
