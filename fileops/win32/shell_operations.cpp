#include "fileops/shell_operations.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <string>

#include "fileops/absolute_path.h"
#include "fileops/path_rules.h"
#include "fileops/win32/last_failure.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

int ShellOperation(UINT operation, const PathPair& pair, FILEOP_FLAGS flags, bool withTarget) {
    if (!pair.fits()) {
        win32::NoteFailure(ERROR_FILENAME_EXCED_RANGE);
        return 1;
    }
    SHFILEOPSTRUCTW op{};
    op.wFunc = operation;
    op.pFrom = Wide(pair.from());
    op.pTo = withTarget ? Wide(pair.to()) : nullptr;
    op.fFlags = flags;
    const int result = ::SHFileOperationW(&op);
    // The shell answers with system error codes for most failures; the
    // rest of its own codes have no text of the system's.
    win32::NoteFailure(result != 0 && result < 0x70 ? static_cast<unsigned long>(result) : 0);
    // The call can return 0 for an operation that was aborted.
    return result == 0 && !op.fAnyOperationsAborted ? 0 : 1;
}

// Windows folder names ignore letter case; the full path resolves "." and "..".
bool SameFolder(const char16_t* from, const char16_t* to) {
    const std::u16string a = path::Folder(FullPath(from));
    const std::u16string b = path::Folder(FullPath(to));
    return ::CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

int ShellRename(const PathPair& pair) {
    // Wine's shell would move the file into the other folder; Windows' refuses.
    if (pair.fits() && !SameFolder(pair.from(), pair.to())) {
        win32::NoteFailure(ERROR_NOT_SAME_DEVICE);
        return 1;
    }
    const int result = ShellOperation(FO_RENAME, pair, FOF_NOCONFIRMATION | FOF_NOERRORUI, true);
    // The shell's own codes have no text; the commonest cause has one.
    if (result != 0 && win32::LastFailure() == 0 &&
        ::GetFileAttributesW(Wide(pair.to())) != INVALID_FILE_ATTRIBUTES) {
        win32::NoteFailure(ERROR_ALREADY_EXISTS);
    }
    return result;
}

bool ShellRenameIsAtomic() { return false; }

int ShellDelete(const PathPair& pair) {
    return ShellOperation(FO_DELETE, pair, FOF_NOCONFIRMATION, false);
}

}  // namespace dtm
