// Works the running window from outside, as a user at it would, for the
// scripts that check a whole machine's set-up (scripts/fresh-machine.sh):
//   window_remote rows N      waits until the window lists N files
//   window_remote execute     presses 「実行」 and waits until the list is empty
//   window_remote close       closes the window and waits until it is gone
// Each waits up to 3 minutes (the window may be making its Wine prefix) and says what it saw when it gives up.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr DWORD kPatienceMs = 180000;

HWND MainWindow() { return ::FindWindowW(L"TForm1", nullptr); }

int Rows(HWND window) {
    const HWND list = ::FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
    return list ? static_cast<int>(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : -1;
}

bool WaitFor(const std::function<bool()>& done) {
    for (DWORD waited = 0; waited < kPatienceMs; waited += 100) {
        if (done()) return true;
        ::Sleep(100);
    }
    return done();
}

int Fail(const char* what) {
    const HWND window = MainWindow();
    std::fprintf(stderr, "window_remote: %s (window %s, %d rows listed)\n", what, window ? "open" : "not found",
                 window ? Rows(window) : 0);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "rows") == 0) {
        const int wanted = std::atoi(argv[2]);
        if (!WaitFor([&] { return MainWindow() && Rows(MainWindow()) == wanted; })) return Fail("the rows never came");
        std::printf("the window lists %d files\n", wanted);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "execute") == 0) {
        const HWND window = MainWindow();
        const HWND button = window ? ::FindWindowExW(window, nullptr, L"Button", L"\u5B9F\u884C") : nullptr;
        if (!button) return Fail("no button 実行");
        ::PostMessageW(button, BM_CLICK, 0, 0);
        if (!WaitFor([&] { return Rows(window) == 0; })) return Fail("the list did not empty");
        std::printf("pressed 実行: the list is empty\n");
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "close") == 0) {
        const HWND window = MainWindow();
        if (!window) return Fail("nothing to close");
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (!WaitFor([] { return MainWindow() == nullptr; })) return Fail("the window stayed open");
        std::printf("the window closed\n");
        return 0;
    }
    std::fprintf(stderr, "usage: window_remote rows N | execute | close\n");
    return 2;
}
