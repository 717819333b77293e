/*
 * Copies the pattern left to right and never rescans what it inserted, so a "%s" inside an
 * argument stays.
 */
#include "texts/format_text.h"

namespace dtm {

std::u16string FormatText(std::u16string_view pattern, std::initializer_list<std::u16string_view> args) {
    std::u16string out;
    auto arg = args.begin();
    std::size_t at = 0;
    for (;;) {
        const std::size_t hole = pattern.find(u"%s", at);
        // Holes beyond the last argument stay as "%s"; surplus arguments are ignored.
        if (hole == std::u16string_view::npos || arg == args.end()) break;
        out.append(pattern.substr(at, hole - at)).append(*arg++);
        at = hole + 2;
    }
    out.append(pattern.substr(at));
    return out;
}

}  // namespace dtm
