// Typed views of the message parameters the main window handles.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#include <commctrl.h>

namespace dtm::ui {

#ifndef WM_DPICHANGED
inline constexpr UINT WM_DPICHANGED = 0x02E0;
#endif

struct Command {
    int id;
    int code;
};
inline Command CommandOf(WPARAM wParam) { return {LOWORD(wParam), HIWORD(wParam)}; }

inline HDROP DropOf(WPARAM wParam) { return reinterpret_cast<HDROP>(wParam); }

inline const NMHDR& NotifyOf(LPARAM lParam) { return *reinterpret_cast<const NMHDR*>(lParam); }
inline NMLVDISPINFOW& DispInfoOf(LPARAM lParam) { return *reinterpret_cast<NMLVDISPINFOW*>(lParam); }

struct DpiChange {
    int dpi;
    RECT suggested;
};
inline DpiChange DpiChangeOf(WPARAM wParam, LPARAM lParam) {
    return {HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)};
}

}  // namespace dtm::ui
