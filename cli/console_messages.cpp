/*
 * Counts each notice and clears the progress line before writing its text.
 */
#include "cli/console_messages.h"

#include "cli/report.h"
#include "cli/texts.h"

namespace dtm::cli {

void ConsoleMessages::Tell(const Notice& notice) {
    ++shown_;
    if (progress_) progress_->Clear();
    Report(NoticeText(notice));
}

}  // namespace dtm::cli
