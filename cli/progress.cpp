#include "cli/progress.h"

#include "cli/texts.h"
#include "fileops/decimal_text.h"
#include "texts/format_text.h"

namespace dtm::cli {
namespace {

// Terminals give East Asian letters two columns.
std::size_t Columns(std::u16string_view text) {
    std::size_t columns = 0;
    for (const char16_t u : text) columns += u < 0x1100 ? 1 : 2;
    return columns;
}

}  // namespace

Progress::Progress(std::size_t total, Clock& clock, std::function<void(std::u16string_view)> write)
    : total_(total), write_(std::move(write)), pacer_(clock, {kDelayMs, kIntervalMs}) {}

void Progress::Step() {
    ++done_;
    if (!write_) return;
    if (!pacer_.Due()) return;
    const std::u16string line = FormatText(Texts().progress, {DecimalText(done_), DecimalText(total_)});
    // Padded to cover a longer line drawn before.
    const std::size_t columns = Columns(line);
    std::u16string shown = u"\r" + line;
    if (columns < width_) shown.append(width_ - columns, u' ');
    width_ = std::max(width_, columns);
    write_(shown);
    drawn_ = true;
    pacer_.Done();
}

void Progress::Clear() noexcept {
    if (!drawn_) return;
    drawn_ = false;
    pacer_.MakeDue();
    try {
        // Built in place: GCC 12 warns (-Wrestrict) falsely of the chained
        // concatenation this replaces.
        std::u16string blank(width_ + 2, u' ');
        blank.front() = blank.back() = u'\r';
        write_(blank);
    } catch (const std::exception&) {
        // A status line that stays on the terminal harms nothing.
    }
}

}  // namespace dtm::cli
