/*
 * Measures a window's caption bar against the work area of the nearest monitor, computes a corner
 * from that, and moves the window only when the corner differs from the present one.
 */
#include "ui/framework/placement.h"

#include <algorithm>

#include "ui/framework/dpi.h"

namespace dtm::ui {

POINT ReachablePosition(const RECT& window, const RECT& captionBar, const RECT& work, int grip) {
    RECT shown{};
    ::IntersectRect(&shown, &captionBar, &work);
    const LONG captionWidth = captionBar.right - captionBar.left;
    // Without any overlap shown is empty, so its height fails the test. A caption bar narrower
    // than grip needs only its own width: 80 pixels are enough when grip is 100.
    if (shown.bottom - shown.top == captionBar.bottom - captionBar.top &&
        shown.right - shown.left >= std::min<LONG>(grip, captionWidth)) {
        return {window.left, window.top};
    }
    // A window larger than the work area keeps its top-left corner on it.
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // On a work area from 0 to 1920, a window 800 wide at left 1900 goes to min(1900, 1120) =
    // 1120. One 2000 wide gives -80, which max raises to 0.
    return {std::max(work.left, std::min(window.left, work.right - width)),
            std::max(work.top, std::min(window.top, work.bottom - height))};
}

void KeepCaptionReachable(HWND window, int dpi) {
    RECT outer;
    if (!::GetWindowRect(window, &outer)) return;
    POINT clientTop{0, 0};
    ::ClientToScreen(window, &clientTop);
    const RECT captionBar{outer.left, outer.top, outer.right, clientTop.y};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoW(::MonitorFromRect(&captionBar, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    const POINT place = ReachablePosition(outer, captionBar, monitor.rcWork, Scale(kCaptionGripWidth, dpi));
    if (place.x == outer.left && place.y == outer.top) return;
    ::SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace dtm::ui
