// Many files of a few folders looked at one after another (the paths of a
// list, the entries of a log), each as StatusOf looks at it. Where a folder
// has given enough of them that reading it once costs less than the looks
// still to come are likely to, and its file system says each entry's kind
// and number in its listing, the files of that folder are answered from one
// listing of it. Only a plain file is answered so; anything else (a link, a
// folder, a name the listing lacks, such as one made since, or one spelt in
// another case on a file system that ignores case) is looked at on its own,
// as are the files of a folder whose listing disagrees with a look at one
// of them. Where the system has no such listing (Windows) every path is
// looked at on its own. A listing is a moment's: a file removed since is
// still answered as there (its rename then finds it gone, as it would one
// removed after its look).
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "fileops/file_presence.h"

namespace dtm {

class FolderLooks {
public:
    // expected: how many paths are to be looked at in all, where known: a
    // folder that has given most of the looks so far is then weighed
    // against the looks likely to come from it, not only those made.
    explicit FolderLooks(std::size_t expected = 0);
    ~FolderLooks();
    FolderLooks(const FolderLooks&) = delete;
    FolderLooks& operator=(const FolderLooks&) = delete;

    // What StatusOf(path) says, for a full path.
    PathStatus StatusOf(std::u16string_view path);
    // How many folders have been answered for from a listing.
    int FoldersListed() const;

    // The platform's own.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace dtm
