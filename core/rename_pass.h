// The rename pass: gives every pending file a stamped ASCII name inside its
// own folder and records each rename in the log.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/rename_log_file.h"
#include "core/seams.h"
#include "core/stamp.h"

namespace dtm {

inline constexpr std::u16string_view kNewNamePrefix = u"dovetailmoss";
// The most files whose entries reach the disk with one flush.
inline constexpr std::size_t kMaxRenameGroup = 256;

// Works on the first row until the list is empty; stops at the first file it
// cannot handle and says why. Success shows nothing. A file is renamed only
// once its entry is on the disk. Throws AppError when the log file cannot
// take an entry; that file's row is then kept, unrenamed.
void RunRenamePass(PendingList& list, RenameLogFile& log, StampMaker& stamps, MessageSink& messages);

}  // namespace dtm
