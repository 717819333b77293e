// Finds a visible top-level window of a process by its class name.
#pragma once

#include <windows.h>

namespace dtm::test {

HWND FindVisibleWindow(DWORD processId, const wchar_t* className);

}  // namespace dtm::test
