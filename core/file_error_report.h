// The report the user is shown for a file operation that failed.
#pragma once

#include <string>
#include <string_view>

#include "fileops/file_error.h"

namespace dtm {

// "Cannot open" for a read, "cannot create" for anything that writes, with
// the file's full path and the system's words.
std::u16string FileErrorReport(const FileError& error);
// The same, naming shown instead: the file the failed operation served,
// as the log when what failed was the flush of its folder.
std::u16string FileErrorReport(const FileError& error, std::u16string_view shown);

}  // namespace dtm
