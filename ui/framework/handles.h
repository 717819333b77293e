// Owners of the window layer's handles, on the same pattern as the file handles.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include "fileops/win32/unique_handle.h"

namespace dtm::ui {

struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static HGDIOBJ Invalid() noexcept { return nullptr; }
    static void Close(HGDIOBJ object) noexcept { ::DeleteObject(object); }
};
using UniqueGdiObject = win32::UniqueHandle<GdiObjectTraits>;

// A drop's data is released with DragFinish however its handler ends.
struct DropTraits {
    using Type = HDROP;
    static HDROP Invalid() noexcept { return nullptr; }
    static void Close(HDROP drop) noexcept { ::DragFinish(drop); }
};
using UniqueDrop = win32::UniqueHandle<DropTraits>;

}  // namespace dtm::ui
