#include "fileops/path_rules.h"

namespace dtm::path {
namespace {

std::size_t AfterLastDelimiter(std::u16string_view path) {
    const std::size_t at = path.find_last_of(Delimiters());
    return at == std::u16string_view::npos ? 0 : at + 1;
}

}  // namespace

std::u16string Name(std::u16string_view path) {
    return std::u16string(path.substr(AfterLastDelimiter(path)));
}

std::u16string Folder(std::u16string_view path) {
    return std::u16string(path.substr(0, AfterLastDelimiter(path)));
}

std::u16string Extension(std::u16string_view path) {
    const std::size_t dot = path.find_last_of(u'.');
    if (dot == std::u16string_view::npos || dot < AfterLastDelimiter(path)) return {};
    return std::u16string(path.substr(dot));
}

std::u16string Join(std::u16string_view folder, std::u16string_view name) {
    std::u16string joined(folder);
    if (!folder.empty() && Delimiters().find(folder.back()) == std::u16string_view::npos) joined += Separator();
    joined += name;
    return joined;
}

bool IsPlainName(std::u16string_view name) {
    // A log may come from either kind of system: refuse every delimiter of both.
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(u"\\/:") == std::u16string_view::npos &&
           name.find_first_of(Delimiters()) == std::u16string_view::npos;
}

}  // namespace dtm::path
