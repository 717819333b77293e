/*
 * Words the lock's holder for the user and reports a wait only when that holder changes.
 */
#include "cli/lock_wait.h"

#include "cli/report.h"
#include "cli/texts.h"
#include "fileops/decimal_text.h"
#include "fileops/path_rules.h"
#include "texts/format_text.h"

namespace dtm::cli {

std::u16string HolderText(const LockHolder& holder) {
    const CliTexts& say = Texts();
    const std::u16string pid = DecimalText(holder.pid);
    switch (holder.kind) {
    case HolderKind::kWindow: return FormatText(say.holderWindow, {pid});
    case HolderKind::kConsole: return FormatText(holder.windowsProcess ? say.holderWindowsConsole : say.holderConsole, {pid});
    case HolderKind::kUnknown: break;
    }
    // An unknown holder is worded without its pid.
    return std::u16string(say.holderUnknown);
}

void ConsoleWait::Waiting(const LockHolder& holder, std::u16string_view logPath) {
    // An empty told_ lets the first wait through; only the last holder is kept, so holders A, A,
    // B, A are told three times.
    if (told_ && told_->kind == holder.kind && told_->windowsProcess == holder.windowsProcess && told_->pid == holder.pid) {
        return;
    }
    told_ = holder;
    Report(FormatText(Texts().waitingForLock, {HolderText(holder), path::Folder(logPath)}));
}

}  // namespace dtm::cli
