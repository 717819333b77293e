/*
 * EnumWindows hands top-level windows to Visit one by one, with a Search on the caller's stack
 * carrying the criteria in and the match out. The result is null when nothing matches.
 */
#include "find_window.h"

#include <string>

namespace dtm::test {
namespace {

struct Search {
    DWORD processId;
    const wchar_t* className;
    HWND found = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(window, &pid);
    wchar_t className[64] = {};
    ::GetClassNameW(window, className, 64);
    // The std::wstring makes == compare characters, in exact letter case; between two plain
    // pointers it would compare addresses.
    if (pid == search->processId && ::IsWindowVisible(window) && std::wstring(className) == search->className) {
        search->found = window;
        // FALSE ends the enumeration, so the first match is kept.
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindVisibleWindow(DWORD processId, const wchar_t* className) {
    Search search{processId, className};
    ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace dtm::test
