// The rename pass: gives every pending file a stamped ASCII name inside its
// own folder and records each rename in the log.
#pragma once

#include <string_view>

#include "core/rename_log.h"
#include "core/seams.h"
#include "core/stamp.h"

namespace dtm {

inline constexpr std::u16string_view kNewNamePrefix = u"dovetailmoss";

// Works on the first row until the list is empty; stops at the first file it
// cannot handle and says why. Success shows nothing.
void RunRenamePass(PendingList& list, TRenameLog& log, StampMaker& stamps, MessageSink& messages);

}  // namespace dtm
