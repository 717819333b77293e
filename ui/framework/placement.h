// Keeps a top-level window where the user can still drag it: its caption bar
// on a monitor's work area, whatever position it was given.
#pragma once

#include <windows.h>

namespace dtm::ui {

// How much of the caption bar must lie on a work area, in designed pixels:
// its whole height, over at least this width.
inline constexpr int kCaptionGripWidth = 100;

// The window's top-left corner: as it is when the caption bar (the band of
// the window above its client area) shows its whole height on work over at
// least grip pixels of width; otherwise the corner that brings the whole
// window onto work by the shortest move.
POINT ReachablePosition(const RECT& window, const RECT& captionBar, const RECT& work, int grip);

// Moves the window by ReachablePosition on the work area of the monitor
// that holds most of its caption bar, or the nearest one.
void KeepCaptionReachable(HWND window, int dpi);

}  // namespace dtm::ui
