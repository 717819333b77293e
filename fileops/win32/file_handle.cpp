/*
 * Casts a stored handle back to a HANDLE to close it.
 */
#include "fileops/win32/unique_handle.h"

namespace dtm {

bool FileHandleTraits::Close(Type handle) noexcept {
    return win32::FileTraits::Close(reinterpret_cast<HANDLE>(handle));
}

}  // namespace dtm
