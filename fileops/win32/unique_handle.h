// Owners of Win32 handles, each defined by its close function and its
// invalid value.
#pragma once

#include <windows.h>

#include "fileops/file_handle.h"
#include "fileops/unique_handle.h"

namespace dtm::win32 {

using dtm::UniqueHandle;

// Files and find handles: invalid means INVALID_HANDLE_VALUE.
struct FileTraits {
    using Type = HANDLE;
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(HANDLE h) noexcept { return ::CloseHandle(h) != 0; }
};
struct FindTraits {
    using Type = HANDLE;
    static HANDLE Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) noexcept { ::FindClose(h); }
};
// Other kernel handles: invalid means NULL.
struct KernelTraits {
    using Type = HANDLE;
    static HANDLE Invalid() noexcept { return nullptr; }
    static void Close(HANDLE h) noexcept { ::CloseHandle(h); }
};

using UniqueFile = UniqueHandle<FileTraits>;
using UniqueFind = UniqueHandle<FindTraits>;
using UniqueKernelHandle = UniqueHandle<KernelTraits>;

// The shared headers' form of a file handle, read back as the HANDLE it holds.
inline HANDLE Handle(const UniqueFileHandle& file) noexcept { return reinterpret_cast<HANDLE>(file.get()); }

// Ownership passes to the shared form.
inline UniqueFileHandle Shared(UniqueFile file) noexcept {
    return UniqueFileHandle(reinterpret_cast<std::intptr_t>(file.release()));
}

}  // namespace dtm::win32
