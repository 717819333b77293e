// A top-level window on a static window-procedure thunk: `this` is stored on
// WM_NCCREATE and every later message goes to Dispatch. No exception
// crosses the window procedure; the thunk shows it as the error report.
#pragma once

#include <windows.h>

namespace dtm::ui {

class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window();

    HWND Handle() const noexcept { return handle_; }

protected:
    // Registers the class once per process.
    static void Register(const wchar_t* className, HICON icon, HBRUSH background);
    void Create(const wchar_t* className, const wchar_t* caption, DWORD style, DWORD exStyle,
                int left, int top, int width, int height);
    void DestroyHandle() noexcept;

    // Called for every message; the default hands it to DefWindowProc.
    virtual LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    // WM_COMMAND and WM_NOTIFY: to the control that sent them, else Default.
    LRESULT ToSender(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Thunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    HWND handle_ = nullptr;
};

}  // namespace dtm::ui
