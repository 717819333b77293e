#include "cli/file_rows.h"

namespace dtm::cli {

void FileRows::RemoveFirst() {
    if (events_.each) events_.each();
    ++next_;
}

void FileRows::Renamed(std::u16string_view newName) {
    if (events_.renamed) events_.renamed(rows_.Folder(next_), rows_.Name(next_), newName);
    RemoveFirst();
}

void FileRows::Restored(std::u16string_view target) {
    if (events_.restored) events_.restored(rows_.Folder(next_), rows_.Name(next_), target);
    RemoveFirst();
}

}  // namespace dtm::cli
