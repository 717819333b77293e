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

using NameVisitor = std::function<bool(const Argument&)>;

// Hands a name on unless it is empty; false once each wants no more.
bool Hand(const NameVisitor& each, const Argument& name) { return name.text.empty() || each(name); }

void EachUtf16Name(std::string_view bytes, const NameVisitor& each) {
    const std::u16string units = Utf16LeUnits(bytes);
    const std::u16string_view text = units;
    // One argument for every name in turn, its room kept.
    Argument argument;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t i = std::min(text.find(u'\n', start), text.size());
        std::u16string_view name = text.substr(start, i - start);
        if (name.ends_with(u'\r')) name.remove_suffix(1);
        argument.text.assign(name);
        if (!Hand(each, argument)) return;
        start = i + 1;
    }
}

// The names in a list's bytes, handed on one at a time (see NamesInList).
void EachNameInList(std::string_view bytes, bool nullSeparated, const NameVisitor& each) {
    // NUL-separated names are bytes as the system gave them, mark or no mark.
    if (!nullSeparated && bytes.starts_with("\xFF\xFE")) return EachUtf16Name(bytes.substr(2), each);
    if (!nullSeparated && bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const char end = nullSeparated ? '\0' : '\n';
    // One argument for every name in turn, its room kept.
    Argument argument;
    for (std::size_t start = 0; start <= bytes.size();) {
        const std::size_t i = std::min(bytes.find(end, start), bytes.size());
        std::string_view name = bytes.substr(start, i - start);
        if (!nullSeparated && name.ends_with('\r')) name.remove_suffix(1);
        argument.encodable = FromUtf8Exactly(name, argument.text);
        if (!argument.encodable) argument.text = FromUtf8(name);
        if (!Hand(each, argument)) return;
        start = i + 1;
    }
}

}  // namespace

FileNames::FileNames(std::vector<Argument> arguments) : arguments_(std::move(arguments)) {
    mostNames_ = arguments_.size();
    for (const Argument& argument : arguments_) mostUnits_ += argument.text.size();
}

FileNames::FileNames(std::string list, bool nullSeparated)
    : list_(std::move(list)), fromList_(true), nullSeparated_(nullSeparated) {
    // A UTF-8 name has no more units than bytes; a UTF-16 one half as many.
    const bool utf16 = !nullSeparated && list_.starts_with("\xFF\xFE");
    mostUnits_ = utf16 ? list_.size() / 2 : list_.size();
    const char end = nullSeparated ? '\0' : '\n';
    mostNames_ = static_cast<std::size_t>(std::count(list_.begin(), list_.end(), end)) + 1;
}

void FileNames::ForEach(const NameVisitor& each) const {
    if (fromList_) {
        EachNameInList(list_, nullSeparated_, each);
        return;
    }
    for (const Argument& argument : arguments_) {
        if (!each(argument)) return;
    }
}

std::vector<Argument> NamesInList(std::string_view bytes, bool nullSeparated) {
    const FileNames counted(std::string(bytes), nullSeparated);
    std::vector<Argument> names;
    names.reserve(counted.MostNames());
    counted.ForEach([&](const Argument& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

bool ReadFileList(const Argument& from, bool nullSeparated, FileNames& names, std::u16string& error) {
    std::string bytes;
    if (from.text == u"-") {
        if (!ReadStandardInput(bytes, error)) return false;
    } else {
        // A name that did not convert exactly would read its look-alike.
        if (!from.encodable) {
            error = FromUtf8(std::generic_category().message(EILSEQ));
            return false;
        }
        const std::filesystem::path path(from.text);
        std::error_code kind;
        if (std::filesystem::is_directory(path, kind)) {
            error = FromUtf8(std::generic_category().message(EISDIR));
            return false;
        }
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
    names = FileNames(std::move(bytes), nullSeparated);
    return true;
}

}  // namespace dtm::cli
