// Designed sizes are in pixels at 96 dots per inch; these scale them to the
// dots per inch a window is shown at.
#pragma once

#include <windows.h>

namespace dtm::ui {

inline constexpr int kDesignDpi = 96;

// The window's DPI where Windows reports it per window (Windows 10 and later),
// else the screen's.
int DpiOf(HWND window);

inline int Scale(int designPixels, int dpi) { return ::MulDiv(designPixels, dpi, kDesignDpi); }

// The outer size of a window whose client area is the given size.
SIZE OuterSize(SIZE client, DWORD style, DWORD exStyle, int dpi);

}  // namespace dtm::ui
