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
    int code;
    HWND control;  // null for a menu or an accelerator
};
inline Command CommandOf(WPARAM wParam, LPARAM lParam) { return {HIWORD(wParam), reinterpret_cast<HWND>(lParam)}; }

inline HDROP DropOf(WPARAM wParam) { return reinterpret_cast<HDROP>(wParam); }

inline NMHDR& NotifyOf(LPARAM lParam) { return *reinterpret_cast<NMHDR*>(lParam); }
// The header of an LVN_GETDISPINFOW is the start of this larger structure.
inline NMLVDISPINFOW& DispInfoOf(NMHDR& header) { return reinterpret_cast<NMLVDISPINFOW&>(header); }

struct DpiChange {
    int dpi;
    RECT suggested;
};
inline DpiChange DpiChangeOf(WPARAM wParam, LPARAM lParam) {
    return {HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)};
}

}  // namespace dtm::ui
