// Drops files on a window the way the shell does: a DROPFILES block with wide
// names in a double-NUL list, sent as WM_DROPFILES. The window releases it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace dtm::test {

void DropFiles(HWND window, const std::vector<std::u16string>& paths);

}  // namespace dtm::test
