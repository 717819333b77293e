// The rename pass: gives every pending file a stamped ASCII name inside its
// own folder and records each rename in the log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/new_name_looks.h"
#include "core/rename_log_file.h"
#include "core/seams.h"
#include "core/stamp.h"

namespace dtm {

inline constexpr std::u16string_view kNewNamePrefix = u"dovetailmoss";
// The most files whose entries reach the disk with one flush.
inline constexpr std::size_t kMaxRenameGroup = 256;

// Why the pass would stop before a file (the row's, whose path is source);
// none when the file can be renamed: its name and folder fit a log line, it
// is none of the log's own files, and it can be opened for writing. Where
// the disk was looked at, index receives the file's index.
std::optional<Notice> WhyNotRenamed(const PendingRow& row, std::u16string_view source, RenameLogFile& log,
                                    std::optional<unsigned long long>* index = nullptr);
// A stamped name for the row that is not in the log and, where disk is
// given, not in the row's folder either; made in newName, which it replaces.
// left: how many more names the group of files may ask disk for.
const std::u16string& FreshNewName(const PendingRow& row, const TRenameLog& log, StampMaker& stamps,
                                   NewNameLooks* disk, std::size_t left, std::u16string& newName);

// Works on the first row until the list is empty or asks it to stop, which
// it looks at before each group of files; stops at the first file it cannot
// handle and says why. Success shows nothing. A file is renamed only once
// its entry is on the disk. Throws AppError when the log file cannot take an
// entry; that file's row is then kept, unrenamed.
void RunRenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps, MessageSink& messages);

}  // namespace dtm
