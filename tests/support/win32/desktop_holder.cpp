// Holds the default desktop of a Wine prefix for a whole test run. Wine
// closes a desktop a second after its last user has gone, and its
// explorer.exe ends; the next program that needs a desktop starts
// explorer.exe again, which keeps that program's standard output and error
// open for as long as it lives: a test's own pipes to ctest, which then
// waits for them until the end of the run. Started before the tests, with
// its output in a file, this is a user of the desktop until the run's end
// ends it.
#include <windows.h>

#include <cstdio>

#include "fileops/unique_handle.h"

namespace {

struct WindowTraits {
    using Type = HWND;
    static HWND Invalid() noexcept { return nullptr; }
    static bool Close(HWND window) noexcept { return ::DestroyWindow(window) != 0; }
};

}  // namespace

int main() {
    // A top-level window, never shown, makes this process a user of the desktop.
    const dtm::UniqueHandle<WindowTraits> window(::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                                                   nullptr, ::GetModuleHandleW(nullptr), nullptr));
    if (!window) {
        std::fprintf(stderr, "desktop_holder: no window: error %lu\n", ::GetLastError());
        return 1;
    }
    std::puts("holding the desktop");
    std::fflush(stdout);
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    return 0;
}
