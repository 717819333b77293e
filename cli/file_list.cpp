#include "cli/file_list.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <fstream>
#include <iterator>

#include "cli/console.h"
#include "core/log_format.h"
#include "fileops/utf.h"

namespace dtm::cli {
namespace {

void AddName(std::vector<Argument>& names, std::u16string text, bool encodable) {
    if (!text.empty()) names.push_back({std::move(text), encodable});
}

// Room for every name at once: a list of many thousand names grown by
// doubling would, while it moves, hold its old copy beside the new one.
template <typename Text, typename Unit>
void ReserveNames(std::vector<Argument>& names, const Text& text, Unit end) {
    names.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), end)) + 1);
}

std::vector<Argument> Utf16Names(std::string_view bytes, bool nullSeparated) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                         (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    std::vector<Argument> names;
    const char16_t end = nullSeparated ? u'\0' : u'\n';
    ReserveNames(names, units, end);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i < units.size() && units[i] != end) continue;
        std::u16string_view name = std::u16string_view(units).substr(start, i - start);
        if (!nullSeparated && name.ends_with(u'\r')) name.remove_suffix(1);
        AddName(names, std::u16string(name), true);
        start = i + 1;
    }
    return names;
}

}  // namespace

std::vector<Argument> NamesInList(std::string_view bytes, bool nullSeparated) {
    if (bytes.starts_with("\xFF\xFE")) return Utf16Names(bytes.substr(2), nullSeparated);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<Argument> names;
    const char end = nullSeparated ? '\0' : '\n';
    ReserveNames(names, bytes, end);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != end) continue;
        std::string_view name = bytes.substr(start, i - start);
        if (!nullSeparated && name.ends_with('\r')) name.remove_suffix(1);
        std::u16string text;
        const bool exact = FromUtf8Exactly(name, text);
        AddName(names, exact ? std::move(text) : FromUtf8(name), exact);
        start = i + 1;
    }
    return names;
}

bool ReadFileList(const Argument& from, bool nullSeparated, std::vector<Argument>& names, std::u16string& error) {
    std::string bytes;
    if (from.text == u"-") {
        if (!ReadStandardInput(bytes, error)) return false;
    } else {
        const std::filesystem::path path(from.text);
        errno = 0;
        std::ifstream in(path, std::ios::binary);
        // A plain file is read in one piece of its size; anything else (a
        // pipe) as it comes.
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
        if (in && !ec && size > 0 && size <= bytes.max_size()) {
            bytes.resize(static_cast<std::size_t>(size));
            in.read(bytes.data(), static_cast<std::streamsize>(size));
            bytes.resize(static_cast<std::size_t>(in.gcount()));
        }
        if (in) bytes.append(std::istreambuf_iterator<char>(in), {});
        if (!in.is_open() || in.bad()) {
            error = FromUtf8(std::generic_category().message(errno != 0 ? errno : EIO));
            return false;
        }
    }
    names = NamesInList(bytes, nullSeparated);
    return true;
}

}  // namespace dtm::cli
