/*
 * Ties a window handle to a C++ object. Register names Thunk as the class's window procedure, so
 * it has to come before Create, which passes the object along for Thunk to store. Thunk then hands
 * messages to the virtual Dispatch. handle_ is set from WM_NCCREATE until WM_NCDESTROY, and both
 * Create and DestroyHandle test it.
 */
#include "ui/framework/window.h"

#include <exception>
#include <system_error>

#include "ui/framework/application.h"
#include "ui/framework/controls.h"

namespace dtm::ui {

// Derived parts are already destroyed here, so messages sent while the window goes down reach
// Window::Dispatch and not an override. A class that must handle WM_DESTROY itself has to call
// DestroyHandle earlier.
Window::~Window() { DestroyHandle(); }

void Window::Register(const wchar_t* className, HICON icon, HBRUSH background) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A class that is already registered keeps its first icon and background; those passed by
    // later calls are ignored.
    if (::GetClassInfoExW(instance, className, &existing)) return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Window::Thunk;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = className;
    if (!::RegisterClassExW(&wc)) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "RegisterClassExW");
    }
}

void Window::Create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle,
                    int left, int top, int width, int height) {
    // Thunk stores `this` on WM_NCCREATE, so handle_ is set before CreateWindowExW returns.
    ::CreateWindowExW(exStyle, className, caption, style, left, top, width, height, nullptr, nullptr,
                      ::GetModuleHandleW(nullptr), this);
    // When creation fails after WM_NCCREATE, WM_NCDESTROY has cleared handle_ again, so this test
    // catches early and late failures alike.
    if (!handle_) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateWindowExW");
    }
}

void Window::DestroyHandle() noexcept {
    if (handle_) ::DestroyWindow(handle_);
}

LRESULT Window::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    return Default(message, wParam, lParam);
}

LRESULT Window::Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    return ::DefWindowProcW(handle_, message, wParam, lParam);
}

LRESULT Window::ToSender(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    return Control::Route(message, wParam, lParam, result) ? result : Default(message, wParam, lParam);
}

LRESULT CALLBACK Window::Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->handle_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Window*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE, when no object is
    // stored yet.
    if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->handle_ = nullptr;
        // handle_ is null by now, so Default would pass a null window; the parameter is used
        // instead.
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    try {
        return self->Dispatch(message, wParam, lParam);
    } catch (const std::exception& error) {
        // The handler ends here; what it changed before stays changed.
        Application.ShowException(error);
    } catch (...) {
        Application.ShowException(std::u16string_view());
    }
    return 0;
}

}  // namespace dtm::ui
