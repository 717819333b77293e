#include "fileops/absolute_path.h"

#include "fileops/path_rules.h"

namespace dtm {

std::optional<std::u16string> ResolveHandedPath(std::u16string_view given) {
    if (!TakenAsWritten(given)) return std::nullopt;
    // A short name read back as the long one can end in a dot or a space too.
    std::u16string absolute = AbsolutePath(given);
    if (!TakenAsWritten(absolute)) return std::nullopt;
    return absolute;
}

bool RefusedForADevice(std::u16string_view given) {
    // A short name can stand for a device's name, which shows once read back as the long one.
    return path::IsDeviceName(path::Name(given)) || path::IsDeviceName(path::Name(AbsolutePath(given)));
}

}  // namespace dtm
