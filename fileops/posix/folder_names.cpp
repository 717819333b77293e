#include "fileops/folder_names.h"

#include <dirent.h>

#include <memory>
#include <string>

#include "fileops/posix/system_calls.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {

bool ListFolderNames(std::u16string_view folder, const std::function<void(std::u16string_view)>& each) {
    const posix::NativeName native(folder);
    if (native.empty() && !folder.empty()) return false;
    const posix::UniqueDir dir(::opendir(folder.empty() ? "." : native.c_str()));
    if (!dir) return false;
    std::u16string name;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view found(entry->d_name);
        if (found == "." || found == "..") continue;
        // A name the system's bytes hold that is no UTF-8 is told with
        // U+FFFD in its place: it is still a name that is there.
        if (!FromUtf8Exactly(found, name)) name = FromUtf8(found);
        each(name);
        errno = 0;
    }
    return errno == 0;
}

}  // namespace dtm
