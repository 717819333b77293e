/*
 * Starts COM and the common controls, runs the thread's message loop and puts up the program's
 * message boxes, all through one global object. Initialize has to come before the first list view
 * is created, since it registers that control's class. The loop and the boxes share the main
 * window's handle: until SetMainWindow supplies it, Tab navigation is off and boxes have no owner.
 */
#include "ui/framework/application.h"

#include <commctrl.h>
#include <objbase.h>

#include "core/app_error.h"
#include "fileops/utf.h"
#include "fileops/win32/wide.h"
#include "texts/window_text.h"

namespace dtm::ui {

TApplication Application;

namespace {

using win32::Wide;

// Boxes belong to the main window, which they keep disabled while they are up.
HWND Owner(HWND mainWindow) { return ::IsWindow(mainWindow) ? mainWindow : nullptr; }

}  // namespace

void TApplication::Initialize() {
    // For the taskbar button's progress; the program lives in this one thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
}

void TApplication::Run() {
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error, so a plain truth test would go on
    // looping after a failure.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab and arrow keys move between the main window's controls.
        if (mainWindow_ && ::IsDialogMessageW(mainWindow_, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void TApplication::Terminate() noexcept { ::PostQuitMessage(0); }

void TApplication::ShowMessage(std::u16string_view text) const noexcept {
    try {
        // MessageBoxW needs a terminated string, which a view need not be. The copy may throw, and
        // an exception leaving this noexcept method would end the program.
        const std::u16string body(text);
        ::MessageBoxW(Owner(mainWindow_), Wide(body), Wide(Title), MB_OK);
    } catch (const std::bad_alloc&) {
        ::MessageBeep(MB_ICONERROR);
    }
}

void TApplication::ShowException(std::u16string_view text) const noexcept {
    try {
        const std::u16string body(text);
        ::MessageBoxW(Owner(mainWindow_), Wide(body), Wide(Title), MB_OK | MB_ICONSTOP);
    } catch (const std::bad_alloc&) {
        ::MessageBeep(MB_ICONERROR);
    }
}

void TApplication::ShowException(const std::exception& error) const noexcept {
    try {
        if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
            ShowException(appError->notice() ? WindowText(*appError->notice()) : appError->message());
        } else {
            ShowException(FromUtf8(error.what()));
        }
    } catch (const std::bad_alloc&) {
        ::MessageBeep(MB_ICONERROR);
    }
}

void ShowMessage(std::u16string_view text) { Application.ShowMessage(text); }

}  // namespace dtm::ui
