#include "fileops/absolute_path.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "fileops/path_rules.h"
#include "fileops/utf.h"

namespace dtm {

std::u16string FullPath(std::u16string_view name) {
    if (!name.empty() && name.front() == u'/') return std::u16string(name);
    char buffer[PATH_MAX];
    std::u16string folder;
    // A working folder whose name is not UTF-8 cannot be spelt in the text:
    // the name stays relative, which still names the right file.
    if (::getcwd(buffer, sizeof buffer) == nullptr || !FromUtf8Exactly(buffer, folder)) return std::u16string(name);
    return path::Join(folder, name);
}

std::u16string AbsolutePath(std::u16string_view path) {
    std::u16string full(path);
    if (full.empty() || full.front() != u'/') {
        char buffer[PATH_MAX];
        std::u16string cwd;
        if (::getcwd(buffer, sizeof buffer) == nullptr || !FromUtf8Exactly(buffer, cwd)) return {};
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
    // "x/.." and "x/." name folders, not files in one.
    if (name == u"." || name == u"..") return folder;
    return folder + name;
}

bool TakenAsWritten(std::u16string_view) { return true; }

std::optional<std::u16string> PathIntake::Take(std::u16string_view given) {
    const std::u16string name = path::Name(given);
    if (name.empty() || name == u"." || name == u"..") return IntakePath(given);
    const std::u16string folder = path::Folder(given);
    auto found = folders_.find(folder);
    if (found == folders_.end()) {
        // Resolved as the folder of any plain name in it is; empty when it cannot be spelt.
        found = folders_.emplace(folder, path::Folder(AbsolutePath(folder + u"_"))).first;
    }
    if (found->second.empty()) return std::u16string();
    return found->second + name;
}

}  // namespace dtm
