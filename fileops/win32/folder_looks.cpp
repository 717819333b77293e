#include "fileops/folder_looks.h"

namespace dtm {

// A folder's listing here gives neither a file's index nor its volume: each
// path is looked at on its own.
struct FolderLooks::State {};
FolderLooks::FolderLooks(std::size_t) {}
FolderLooks::~FolderLooks() = default;

PathStatus FolderLooks::StatusOf(std::u16string_view path) { return dtm::StatusOf(path); }
int FolderLooks::FoldersListed() const { return 0; }

}  // namespace dtm
