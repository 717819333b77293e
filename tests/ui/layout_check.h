// The window's designed layout as it must stand at 96 and at 144 DPI: the
// client area, each control's rectangle and caption, the font, the list's
// columns, and text that fits where it is drawn.
#pragma once

#include "ui/Unit1.h"

namespace dtm::test {

// dpi is 96 or 144. The list must hold at least one row.
void ExpectLaidOutAt(const ui::TForm1& form, int dpi);

}  // namespace dtm::test
