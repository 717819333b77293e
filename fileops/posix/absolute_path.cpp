#include "fileops/absolute_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "fileops/path_rules.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

// The working folder, however deep (the system's buffer grows to fit);
// false when it cannot be had (deleted, say: errno says why) or spelt.
bool WorkingFolder(std::u16string& folder) {
    const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd) return false;
    if (FromUtf8Exactly(cwd.get(), folder)) return true;
    errno = EILSEQ;
    return false;
}

}  // namespace

std::u16string FullPath(std::u16string_view name) {
    if (!name.empty() && name.front() == u'/') return std::u16string(name);
    std::u16string folder;
    // A working folder whose name is not UTF-8 cannot be spelt in the text:
    // the name stays relative, which still names the right file.
    if (!WorkingFolder(folder)) return std::u16string(name);
    return path::Join(folder, name);
}

std::u16string AbsolutePath(std::u16string_view path) {
    std::u16string full(path);
    if (full.empty() || full.front() != u'/') {
        std::u16string cwd;
        if (!WorkingFolder(cwd)) return {};
        full = path::Join(cwd, path);
    }
    std::u16string folder = path::Folder(full);
    const std::u16string name = path::Name(full);
    // The folder is resolved as the system sees it; one that does not exist
    // stays as written, and whatever names a file in it is then missing too.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(ToUtf8(folder).c_str(), nullptr), &std::free);
    if (real) {
        if (!FromUtf8Exactly(real.get(), folder)) return {};
        if (folder.empty() || folder.back() != u'/') folder += u'/';
    }
    // "x/." names the folder x, and "x/.." the folder x is in: folders, not
    // files in one.
    if (name == u".") return folder;
    if (name == u"..") {
        const std::unique_ptr<char, decltype(&std::free)> parent(::realpath(ToUtf8(folder + u"..").c_str(), nullptr),
                                                                 &std::free);
        std::u16string up;
        if (!parent || !FromUtf8Exactly(parent.get(), up)) return folder + name;
        return up.ends_with(u'/') ? up : up + u'/';
    }
    return folder + name;
}

bool TakenAsWritten(std::u16string_view) { return true; }

std::optional<std::u16string> HandedPathResolver::Resolve(std::u16string_view given) {
    const std::u16string_view name = path::NameIn(given);
    if (name.empty() || name == u"." || name == u"..") return ResolveHandedPath(given);
    const std::u16string_view folder = given.substr(0, given.size() - name.size());
    if (last_ == nullptr || last_->first != folder) {
        auto found = folders_.find(folder);
        if (found == folders_.end()) {
            // Resolved as the folder of any plain name in it is; empty when it cannot be spelt.
            std::u16string written(folder);
            found = folders_.emplace(written, KnownFolder{path::Folder(AbsolutePath(written + u"_"))}).first;
        }
        last_ = &*found;
    }
    const std::u16string& resolved = last_->second.resolved;
    if (resolved.empty()) return std::u16string();
    return path::Concat(resolved, name);
}

}  // namespace dtm
