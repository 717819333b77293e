// Stands between the log file and the disk. Records the order of the calls,
// and keeps what a power cut would leave of the log file: the bytes that a
// flush (or a rewrite, which flushes itself) put on the disk. Each rename is
// checked against those bytes. The shell's answer can be made to lie.
// Every change that reaches the disk is also journaled in `disk`, the model
// of what a file system keeps across a power cut.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/file_operations.h"
#include "support/disk_model.h"

namespace dtm::test {

class RecordingFiles : public FileOperations {
public:
    enum class Shell {
        kTruthful,
        kSaysFailedAfterRenaming,   // as a network share can
        kSaysDoneWithoutRenaming,   // as an aborted operation can
        kSaysDoneAndLosesTheFile,   // the file went neither to its target nor stayed
        kSaysDoneOverAnotherFile,   // renames nothing, says done, and another program's file is under the target
        kRefuses,                   // renames nothing and says so, as a read-only folder does
        kOldNameTakenAgain,         // renames, and another program makes a file of the old name at once
        kMovedAwayAtOnce,           // renames, and another program moves the file on at once
        kReplacesATakenName,        // renames, putting the file in the place of one under the target
    };
    Shell shell = Shell::kTruthful;
    // A file the shell refuses to rename whatever the mode, when set.
    std::u16string refusedSource;
    // Whether a rename must find, in the bytes on the disk, an entry that
    // leads its target back to its source (so for the rename pass only).
    bool renamesNeedEntries = true;

    // "open", "append", "flush", "truncate", "replace", "create", "rename", "delete", "flush folder"
    std::vector<std::string> calls;
    // The targets of renames tried before their entry was on the disk.
    std::vector<std::u16string> renamedWithoutEntry;
    std::string durable;  // the log file as a power cut would leave it
    DiskModel disk;

    FileAnswer ShellRename(const PathPair& pair) override;
    // As the system's, except that a shell which says done without doing it
    // is not atomic.
    bool ShellRenameIsAtomic() override;
    FileAnswer ShellDelete(const PathPair& pair) override;
    FileError OpenAppending(AppendingFile& file, std::u16string_view name) override;
    FileError Append(AppendingFile& file, std::string_view bytes) override;
    FileError Flush(AppendingFile& file) override;
    FileError TruncateTo(AppendingFile& file, unsigned long long size) override;
    FileError ReplaceFileContent(std::u16string_view name, const ContentWriter& content) override;
    FileError CreateNewFile(std::u16string_view name, std::string_view bytes) override;
    FileError FlushFolder(std::u16string_view folder) override;

    int Count(std::string_view call) const;

private:
    std::string unflushed_;
    std::map<const AppendingFile*, std::u16string> opened_;  // the path each appending file was opened on
};

}  // namespace dtm::test
