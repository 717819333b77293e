#include "fileops/absolute_path.h"

namespace dtm {

std::optional<std::u16string> IntakePath(std::u16string_view given) {
    if (!TakenAsWritten(given)) return std::nullopt;
    // A short name read back as the long one can end in a dot or a space too.
    std::u16string absolute = AbsolutePath(given);
    if (!TakenAsWritten(absolute)) return std::nullopt;
    return absolute;
}

}  // namespace dtm
