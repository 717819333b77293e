#include "fileops/absolute_path.h"

#include <windows.h>

#include <optional>

#include "fileops/case_folding.h"
#include "fileops/path_rules.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

constexpr std::u16string_view kExtendedPrefix = u"\\\\?\\";
constexpr std::u16string_view kExtendedUncPrefix = u"\\\\?\\UNC";

// The path as Windows follows it past MAX_PATH: in its \\?\ form; none for
// a path that has no such form. (Wine hands every path that starts with two
// separators back as it is.)
std::optional<std::u16string> Extended(const std::u16string& full) {
    if (full.size() >= 3 && full[1] == u':' && full[2] == u'\\') return std::u16string(kExtendedPrefix) + full;
    if (full.starts_with(u"\\\\") && !full.starts_with(u"\\\\?\\") && !full.starts_with(u"\\\\.\\")) {
        return std::u16string(kExtendedUncPrefix) + full.substr(1);
    }
    return std::nullopt;
}

// The path as given again, from its \\?\ form.
std::u16string Plain(const std::u16string& extended) {
    if (extended.starts_with(kExtendedUncPrefix)) return u"\\" + extended.substr(kExtendedUncPrefix.size());
    return extended.substr(kExtendedPrefix.size());
}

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
    const std::optional<std::u16string> extended = Extended(full);
    if (!extended) return full;
    const std::optional<std::u16string> found = LongPathName(*extended);
    const std::u16string_view prefix = extended->starts_with(kExtendedUncPrefix) ? kExtendedUncPrefix : kExtendedPrefix;
    if (!found || !found->starts_with(prefix)) return full;
    return Plain(*found);
}

// The first file a search pattern finds, past MAX_PATH too; none when it finds nothing.
win32::UniqueFind FindFirst(const std::u16string& pattern, FINDEX_INFO_LEVELS level, WIN32_FIND_DATAW& found) {
    win32::UniqueFind search(::FindFirstFileExW(Wide(pattern), level, &found, FindExSearchNameMatch, nullptr, 0));
    if (search) return search;
    const std::optional<std::u16string> extended = Extended(pattern);
    if (extended) search.reset(::FindFirstFileExW(Wide(*extended), level, &found, FindExSearchNameMatch, nullptr, 0));
    return search;
}

// Whether a name can be the short (8.3) name of a longer one: eight units at
// most, then at most a dot and three more, and none of the characters a
// short name never holds. Generous on purpose: a name that is its own short
// name is only looked up for nothing. (A name with a wildcard is never
// looked up: the search would find another file.)
bool CanBeShortName(std::u16string_view name) {
    if (name.empty() || name.size() > 12 || name.find_first_of(u" +,;=[]*?\"<>|") != std::u16string_view::npos) {
        return false;
    }
    const std::size_t dot = name.find(u'.');
    if (dot == std::u16string_view::npos) return name.size() <= 8;
    return dot >= 1 && dot <= 8 && name.size() - dot - 1 <= 3 && name.find(u'.', dot + 1) == std::u16string_view::npos;
}

// The file system's own name for the last component of a path whose folder
// is already in its long form; the name as it is when it names nothing.
std::u16string LongName(const std::u16string& full, std::size_t nameStart) {
    std::u16string name = full.substr(nameStart);
    if (!CanBeShortName(name)) return name;
    WIN32_FIND_DATAW found;
    const win32::UniqueFind search = FindFirst(full, FindExInfoBasic, found);
    return search ? win32::FromWide(found.cFileName) : name;
}

// GetFullPathNameW's answer, read at full length: a path cut short could
// name another, existing file. The path as given when it has none.
std::u16string FullPathAtLength(std::u16string_view path) {
    const std::u16string given(path);
    std::u16string full(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(Wide(given), static_cast<DWORD>(full.size()), Wide(full), nullptr);
        if (length == 0) return given;
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        full.resize(length);
    }
}

bool IsDelimiter(char16_t c) { return c == u'\\' || c == u'/'; }

// Whether a name holds a character no Windows name can hold: a colon, a
// wildcard, a quotation mark, an angle bracket, a bar or a control
// character. Another system's file system can hold them (a Linux name, seen
// under Wine through a short name); the system reads such a name as another
// path, a stream or a pattern.
bool HoldsUnholdable(std::u16string_view name) {
    for (const char16_t c : name) {
        if (c < 0x20 || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|') {
            return true;
        }
    }
    return false;
}

// Where the names of a path start: past a \\?\ or \\.\ prefix and a
// drive's letter and colon.
std::size_t NamesStart(std::u16string_view path) {
    std::size_t start = 0;
    if (path.size() >= 4 && IsDelimiter(path[0]) && IsDelimiter(path[1]) && (path[2] == u'?' || path[2] == u'.') &&
        IsDelimiter(path[3])) {
        start = 4;
    }
    if (path.size() >= start + 2 && path[start + 1] == u':') start += 2;
    return start;
}

std::size_t DelimiterCount(std::u16string_view path) {
    std::size_t count = 0;
    for (const char16_t c : path) count += IsDelimiter(c) ? 1 : 0;
    return count;
}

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
    const std::u16string full = FullPathAtLength(path);
    const std::size_t nameStart = path::AfterLastDelimiter(full);
    if (nameStart == 0 || nameStart == full.size()) return LongPath(full);
    return LongPath(full.substr(0, nameStart)) + LongName(full, nameStart);
}

namespace {

// The long names of a folder's files, each by the key of its long name and
// of its short one, from one listing; false when the folder cannot be listed.
bool ListLongNames(const std::u16string& folder, std::unordered_map<std::string, std::u16string>& longNames) {
    WIN32_FIND_DATAW found;
    const win32::UniqueFind search = FindFirst(folder + u"*", FindExInfoStandard, found);
    if (!search) return false;
    do {
        const std::u16string name = win32::FromWide(found.cFileName);
        longNames.emplace(FileNameKey(name), name);
        if (found.cAlternateFileName[0] != L'\0') {
            longNames.emplace(FileNameKey(win32::FromWide(found.cAlternateFileName)), name);
        }
    } while (::FindNextFileW(search.get(), &found));
    return true;
}

// After this many look-ups of names in one folder, the folder is listed once
// instead: a drop of a camera's IMG_0001.JPG to IMG_5000.JPG would otherwise
// search a folder of 5,000 files 5,000 times.
constexpr int kLookUpsBeforeListing = 16;

}  // namespace

// The folder's long form is looked up once for all its files, and a file's
// own name only where it can be a short one: under Wine each component
// looked up costs a search of its folder, so a folder from which many such
// names come is listed once. A name the listing does not hold (a file made
// since) is looked up on its own.
std::optional<std::u16string> HandedPathResolver::Resolve(std::u16string_view given) {
    if (!TakenAsWritten(given)) return std::nullopt;
    const std::u16string full = FullPathAtLength(given);
    const std::size_t nameStart = path::AfterLastDelimiter(full);
    if (nameStart == 0 || nameStart == full.size()) return ResolveHandedPath(given);
    auto folder = folders_.find(full.substr(0, nameStart));
    if (folder == folders_.end()) {
        std::u16string written = full.substr(0, nameStart);
        std::u16string resolved = LongPath(written);
        folder = folders_.emplace(std::move(written), KnownFolder{std::move(resolved)}).first;
    }
    KnownFolder& seen = folder->second;
    std::u16string absolute = seen.resolved;
    const std::u16string_view name = std::u16string_view(full).substr(nameStart);
    if (!CanBeShortName(name)) {
        absolute += name;
    } else {
        if (!seen.listed && ++seen.lookups > kLookUpsBeforeListing) {
            seen.listed = true;
            if (!ListLongNames(seen.resolved, seen.longNames)) seen.longNames.clear();
        }
        const auto known = seen.longNames.find(FileNameKey(name));
        if (known != seen.longNames.end()) {
            absolute += known->second;
        } else {
            absolute += LongName(full, nameStart);
        }
    }
    // A long name on the way that holds a delimiter would read as more names.
    if (DelimiterCount(absolute) != DelimiterCount(full) || !TakenAsWritten(absolute)) return std::nullopt;
    return absolute;
}

bool TakenAsWritten(std::u16string_view path) {
    if (HoldsUnholdable(path.substr(NamesStart(path)))) return false;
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
        // Only the last component reaches a device; a folder named so is a folder.
        if (end == path.size() && path::IsDeviceName(component)) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace dtm
