#include "fileops/shell_operations.h"

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <memory>
#include <string>

#include "fileops/absolute_path.h"
#include "fileops/path_rules.h"
#include "fileops/win32/wide.h"

namespace dtm {
namespace {

using win32::Wide;

// The failure of an operation on the pair's from-path; none without a code.
FileAnswer Failed(FileOperation operation, const PathPair& pair, unsigned long code) {
    return {1, code == 0 ? FileError() : FileError(operation, pair.FromPath(), code)};
}

FileAnswer ShellOperation(UINT operation, FileOperation named, const PathPair& pair, FILEOP_FLAGS flags,
                          bool withTarget) {
    if (!pair.fits()) return Failed(named, pair, ERROR_FILENAME_EXCED_RANGE);
    SHFILEOPSTRUCTW op{};
    op.wFunc = operation;
    op.pFrom = Wide(pair.from());
    op.pTo = withTarget ? Wide(pair.to()) : nullptr;
    op.fFlags = flags;
    const int result = ::SHFileOperationW(&op);
    // The call can return 0 for an operation that was aborted.
    if (result == 0 && !op.fAnyOperationsAborted) return {};
    // The shell answers with system error codes for most failures; the
    // rest of its own codes have no text of the system's.
    return Failed(named, pair, result != 0 && result < 0x70 ? static_cast<unsigned long>(result) : 0);
}

// Windows folder names ignore letter case; the full path resolves "." and "..".
bool SameFolder(const char16_t* from, const char16_t* to) {
    const std::u16string a = path::Folder(FullPath(from));
    const std::u16string b = path::Folder(FullPath(to));
    return ::CompareStringOrdinal(Wide(a), static_cast<int>(a.size()), Wide(b),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// The shell renames by path: no folder is ever held (Made is not called).
struct HeldFolder::State {};
HeldFolder::HeldFolder() noexcept = default;
HeldFolder::~HeldFolder() = default;

int ShellRename(const PathPair& pair) { return ShellRenameAnswer(pair).answer; }

FileAnswer ShellRenameAnswer(const PathPair& pair, HeldFolder&) { return ShellRenameAnswer(pair); }

FileAnswer ShellRenameAnswer(const PathPair& pair) {
    constexpr FileOperation kRename = FileOperation::kRename;
    // Wine's shell would move the file into the other folder; Windows' refuses.
    if (pair.fits() && !SameFolder(pair.from(), pair.to())) return Failed(kRename, pair, ERROR_NOT_SAME_DEVICE);
    FileAnswer result = ShellOperation(FO_RENAME, kRename, pair, FOF_NOCONFIRMATION | FOF_NOERRORUI, true);
    // The shell's own codes have no text; the commonest cause has one.
    if (result.answer != 0 && !result.failure &&
        ::GetFileAttributesW(Wide(pair.to())) != INVALID_FILE_ATTRIBUTES) {
        return Failed(kRename, pair, ERROR_ALREADY_EXISTS);
    }
    return result;
}

bool ShellRenameIsAtomic() { return false; }

int ShellDelete(const PathPair& pair) { return ShellDeleteAnswer(pair).answer; }

FileAnswer ShellDeleteAnswer(const PathPair& pair) {
    return ShellOperation(FO_DELETE, FileOperation::kDelete, pair, FOF_NOCONFIRMATION, false);
}

}  // namespace dtm
