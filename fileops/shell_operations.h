// The shell's rename and delete, and the pair of paths they are handed.
// Each returns 0 for success and 1 for failure; its ...Answer form gives
// the same answer with the reason for a failure beside it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "fileops/file_presence.h"
#include "fileops/held_folder.h"

namespace dtm {

// Carries a from-path and an optional to-path to the shell operations: a
// 2048-byte zero-filled buffer, the from-path at byte 0 and the to-path at
// byte 1024. Zero filling leaves every path followed by at least two NUL
// units, the double-NUL list form the shell's file operation reads.
class PathPair {
public:
    static constexpr std::size_t kBytes = 2048;
    static constexpr std::size_t kHalfUnits = kBytes / 2 / sizeof(char16_t);
    // Two units of each half stay NUL.
    static constexpr std::size_t kMaxPathUnits = kHalfUnits - 2;

    // A path longer than kMaxPathUnits (or holding a NUL) is not copied into
    // the buffer; the pair then does not fit, and every operation of the
    // Windows shell on it reports failure. Where the system has no such
    // bound (POSIX), such paths are kept whole beside the buffer.
    explicit PathPair(std::u16string_view from, std::u16string_view to = {});

    bool fits() const noexcept { return fits_; }
    const char16_t* from() const noexcept { return units_.data(); }
    const char16_t* to() const noexcept { return units_.data() + kHalfUnits; }
    // The paths whatever their length; a NUL in either is kept and must be refused.
    std::u16string_view FromPath() const noexcept { return fits_ ? std::u16string_view(from(), fromSize_) : longFrom_; }
    std::u16string_view ToPath() const noexcept { return fits_ ? std::u16string_view(to(), toSize_) : longTo_; }

    // The file the from-path named when it was handed in: where the system
    // can rename relative to a folder handle (POSIX), only that file is
    // renamed, whatever the path has come to name since (a folder on the
    // way moved, or replaced by a link).
    void Expect(const FileIdentity& seen) noexcept { expected_ = seen; }
    const std::optional<FileIdentity>& expected() const noexcept { return expected_; }

private:
    std::array<char16_t, kBytes / sizeof(char16_t)> units_{};
    std::size_t fromSize_ = 0;
    std::size_t toSize_ = 0;
    bool fits_ = false;
    std::u16string longFrom_;
    std::u16string longTo_;
    std::optional<FileIdentity> expected_;
};

// Renames exactly one file inside its folder. Fails rather than replace an
// existing target, and fails when the to-path lies in another folder, as the
// shell's own rename does on Windows (the file is never moved). A folder
// handed over is renamed, as the shell renames one; the passes hand over
// only what they found to be files.
int ShellRename(const PathPair& pair);
// The reason is the system's code, or where no rename could be made without
// risking another file, that refusal of the program's own.
FileAnswer ShellRenameAnswer(const PathPair& pair);
// The same through the folder held, which it holds afterwards: a file the
// pair expects is renamed only in the folder it was seen in (see
// held_folder.h). The form without one holds a folder for the call alone.
FileAnswer ShellRenameAnswer(const PathPair& pair, HeldFolder& held);

// True where ShellRename's answer is certain either way and a taken target
// is refused in the same step as the rename (renameat2 with
// RENAME_NOREPLACE): the disk need only confirm the answer, and a name need
// not be looked for on the disk before it is given. The Windows shell can
// report success for an operation it aborted.
bool ShellRenameIsAtomic();

// Deletes the pair's from-path outright, without confirmation or recycle bin.
int ShellDelete(const PathPair& pair);
FileAnswer ShellDeleteAnswer(const PathPair& pair);

}  // namespace dtm
