// The rename log as its file holds it, read without the lock and without
// mending or changing anything: what list shows.
#pragma once

#include <string_view>

#include "core/rename_log.h"
#include "fileops/file_io.h"

namespace dtm {

class LogView {
public:
    // Reads the log file; a log that is not there is an empty one. On a
    // failure the view holds nothing.
    FileError Read(std::u16string_view fileName);

    // False when only a part could be read: the entries before a damage.
    bool Whole() const noexcept { return whole_; }
    int Count() const noexcept { return log_.EntryCount(); }
    LogEntry Entry(int entry) const { return log_.Entry(entry); }

private:
    TRenameLog log_;
    bool whole_ = true;
};

}  // namespace dtm
