#include "fileops/absolute_path.h"

#include <windows.h>

#include <optional>

#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

constexpr std::u16string_view kExtendedPrefix = u"\\\\?\\";
constexpr std::u16string_view kExtendedUncPrefix = u"\\\\?\\UNC";

// GetLongPathNameW's answer; none when the path names nothing it can reach.
std::optional<std::u16string> LongPathName(const std::u16string& path) {
    std::u16string result(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetLongPathNameW(Wide(path), Wide(result), static_cast<DWORD>(result.size()));
        if (length == 0) return std::nullopt;
        if (length < result.size()) {
            result.resize(length);
            return result;
        }
        result.resize(length);
    }
}

// Every short name on the way replaced by the file system's long name; the
// path as it was when it names nothing.
std::u16string LongPath(const std::u16string& full) {
    if (std::optional<std::u16string> found = LongPathName(full)) return *found;
    // Windows follows a path past MAX_PATH only in its \\?\ form. (Wine
    // hands every path that starts with two separators back as it is.)
    const bool drive = full.size() >= 3 && full[1] == u':' && full[2] == u'\\';
    const bool unc = full.starts_with(u"\\\\") && !full.starts_with(u"\\\\?\\") && !full.starts_with(u"\\\\.\\");
    if (!drive && !unc) return full;
    const std::u16string_view prefix = drive ? kExtendedPrefix : kExtendedUncPrefix;
    const std::optional<std::u16string> found =
        LongPathName(std::u16string(prefix) + (drive ? full : full.substr(1)));
    if (!found || !found->starts_with(prefix)) return full;
    const std::u16string rest = found->substr(prefix.size());
    return drive ? rest : u"\\" + rest;
}

bool IsDelimiter(char16_t c) { return c == u'\\' || c == u'/'; }

}  // namespace

std::u16string FullPath(std::u16string_view name) {
    const std::u16string target(name);
    const DWORD needed = ::GetFullPathNameW(Wide(target), 0, nullptr, nullptr);
    if (needed == 0) return target;
    std::u16string full(needed, u'\0');
    const DWORD length = ::GetFullPathNameW(Wide(target), needed, Wide(full), nullptr);
    if (length == 0 || length >= needed) return target;
    full.resize(length);
    return full;
}

std::u16string AbsolutePath(std::u16string_view path) {
    const std::u16string given(path);
    // Read at full length: a path cut short could name another, existing file.
    std::u16string full(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(Wide(given), static_cast<DWORD>(full.size()), Wide(full), nullptr);
        if (length == 0) return given;
        if (length < full.size()) {
            full.resize(length);
            return LongPath(full);
        }
        full.resize(length);
    }
}

// Each path whole: a short name can be any component, the file's own too.
std::optional<std::u16string> PathIntake::Take(std::u16string_view given) { return IntakePath(given); }

bool TakenAsWritten(std::u16string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsDelimiter(path[end])) ++end;
        const std::u16string_view component = path.substr(start, end - start);
        // "." and ".." are the folder and its parent, not names.
        if (component != u"." && component != u".." && !component.empty() &&
            (component.back() == u'.' || component.back() == u' ')) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

}  // namespace dtm
