#include "fileops/path_rules.h"

#include <cstdint>

#include "fileops/unit_words.h"

namespace dtm::path {

std::size_t AfterLastDelimiter(std::u16string_view path) {
    // Every path of a pass goes through here several times, most of it the
    // name at its end: that is crossed a word at a time. No platform has
    // more than two delimiters; with one, it stands for both.
    const std::u16string_view delimiters = Delimiters();
    const char16_t first = delimiters.front();
    const char16_t second = delimiters.back();
    std::size_t at = path.size();
    if (first == second) {
        while (at >= 4 && !words::HoldsUnit(words::At(path.data() + at - 4), first)) at -= 4;
    } else {
        while (at >= 4) {
            const std::uint64_t word = words::At(path.data() + at - 4);
            if (words::HoldsUnit(word, first) || words::HoldsUnit(word, second)) break;
            at -= 4;
        }
    }
    while (at > 0 && path[at - 1] != first && path[at - 1] != second) --at;
    return at;
}

std::u16string_view NameIn(std::u16string_view path) { return path.substr(AfterLastDelimiter(path)); }

std::u16string_view FolderIn(std::u16string_view path) { return path.substr(0, AfterLastDelimiter(path)); }

std::u16string_view ExtensionIn(std::u16string_view path) {
    // From the end back to the last dot, or to a delimiter first: the name
    // has no extension.
    const std::u16string_view delimiters = Delimiters();
    const char16_t first = delimiters.front();
    const char16_t second = delimiters.back();
    for (std::size_t at = path.size(); at > 0; --at) {
        const char16_t unit = path[at - 1];
        if (unit == u'.') return path.substr(at - 1);
        if (unit == first || unit == second) return {};
    }
    return {};
}

std::u16string Name(std::u16string_view path) { return std::u16string(NameIn(path)); }

std::u16string Folder(std::u16string_view path) { return std::u16string(FolderIn(path)); }

std::u16string Concat(std::u16string_view first, std::u16string_view second) {
    std::u16string both;
    both.reserve(first.size() + second.size());
    return both.append(first).append(second);
}

std::u16string Join(std::u16string_view folder, std::u16string_view name) {
    std::u16string joined;
    joined.reserve(folder.size() + 1 + name.size());
    joined += folder;
    if (!folder.empty() && Delimiters().find(folder.back()) == std::u16string_view::npos) joined += Separator();
    joined += name;
    return joined;
}

bool IsDeviceName(std::u16string_view name) {
    std::u16string_view base = name.substr(0, name.find(u'.'));
    while (!base.empty() && (base.back() == u' ' || base.back() == u':')) base.remove_suffix(1);
    const auto startsAs = [base](std::u16string_view upper) {
        if (base.size() < upper.size()) return false;
        for (std::size_t i = 0; i < upper.size(); ++i) {
            const char16_t c = base[i] >= u'a' && base[i] <= u'z' ? static_cast<char16_t>(base[i] - u'a' + u'A') : base[i];
            if (c != upper[i]) return false;
        }
        return true;
    };
    if (base.size() == 3) return startsAs(u"CON") || startsAs(u"PRN") || startsAs(u"AUX") || startsAs(u"NUL");
    if (base.size() != 4 || !(startsAs(u"COM") || startsAs(u"LPT"))) return false;
    const char16_t digit = base[3];
    return (digit >= u'0' && digit <= u'9') || digit == u'\u00B9' || digit == u'\u00B2' || digit == u'\u00B3';
}

bool IsPlainName(std::u16string_view name) {
    // The platform's delimiters only: on POSIX the backslash and ':' are
    // ordinary characters of a name, and a name the rename pass took must come back.
    const bool slashSeparates = Separator() == u'\\';
    // Windows also takes '/' for a separator, and sends a device's name to the device.
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(Delimiters()) == std::u16string_view::npos &&
           !(slashSeparates && (name.find(u'/') != std::u16string_view::npos || IsDeviceName(name)));
}

}  // namespace dtm::path
