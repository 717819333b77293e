// What a control shows, asked of the control itself rather than of the
// window's own state.
#pragma once

#include <windows.h>

#include <string>

namespace dtm::test {

std::u16string WindowText(HWND window);
// The text of a cell of a report-view list.
std::u16string ListViewText(HWND list, int row, int column);

}  // namespace dtm::test
