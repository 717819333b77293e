/*
 * Passes file operations on to the real FileOperations and mirrors what took effect into two
 * models: durable, for the log's bytes, and disk, the journal. Appended bytes wait in unflushed_
 * until a flush, a truncation or a replacement settles them. OpenAppending has to come first,
 * because the later calls on that file find its path in opened_. ShellRename first looks in
 * durable for the rename's entry, then acts and answers as the mode in shell tells it.
 */
#include "support/recording_files.h"

#include <algorithm>
#include <filesystem>

#include "fileops/path_rules.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm::test {

FileError RecordingFiles::OpenAppending(AppendingFile& file, std::u16string_view name) {
    calls.push_back("open");
    // Asked before the open, since afterwards a new file could not be told from an old one.
    const bool existed = Exists(name);
    FileError result = FileOperations::OpenAppending(file, name);
    if (!result) {
        opened_[&file] = std::u16string(name);
        if (!existed) disk.Create(name);
    }
    return result;
}

FileError RecordingFiles::Append(AppendingFile& file, std::string_view bytes) {
    calls.push_back("append");
    FileError result = FileOperations::Append(file, bytes);
    unflushed_ += bytes;
    if (!result) disk.Write(opened_[&file], bytes);
    return result;
}

FileError RecordingFiles::Flush(AppendingFile& file) {
    calls.push_back("flush");
    FileError result = FileOperations::Flush(file);
    // A failed flush leaves the bytes in unflushed_, so that a later one that succeeds still
    // counts them.
    if (!result) {
        durable += unflushed_;
        unflushed_.clear();
        disk.FlushFile(opened_[&file]);
    }
    return result;
}

FileError RecordingFiles::TruncateTo(AppendingFile& file, unsigned long long size) {
    calls.push_back("truncate");
    FileError result = FileOperations::TruncateTo(file, size);
    // With 10 bytes durable and 6 unflushed, a cut to 12 keeps the 10 and the first 2 of the 6.
    if (!result) {
        // The file is flushed as it is cut: all of it reaches the disk.
        durable = (durable + unflushed_).substr(0, static_cast<std::size_t>(size));
        unflushed_.clear();
        disk.Truncate(opened_[&file], static_cast<std::size_t>(size));
    }
    return result;
}

FileError RecordingFiles::ReplaceFileContent(std::u16string_view name, const ContentWriter& content) {
    calls.push_back("replace");
    std::string bytes;
    // The content arrives in pieces, so the writer is wrapped to collect a copy of each on its way
    // to the file. The copy reaches the models only if the whole replacement succeeds.
    FileError result = FileOperations::ReplaceFileContent(name, [&](const PieceWriter& write) {
        return content([&](std::string_view piece) {
            bytes += piece;
            return write(piece);
        });
    });
    if (!result) {
        durable = bytes;
        unflushed_.clear();
        // What the replacement promises, step by step: a temporary file
        // written and flushed, renamed onto the file, and its folder flushed.
        const std::u16string temporary = std::u16string(name) + u".tmp";
        disk.Create(temporary);
        disk.Write(temporary, bytes);
        disk.FlushFile(temporary);
        disk.Rename(temporary, name);
        disk.FlushFolder(path::Folder(name));
    }
    return result;
}

FileError RecordingFiles::CreateNewFile(std::u16string_view name, std::string_view bytes) {
    calls.push_back("create");
    FileError result = FileOperations::CreateNewFile(name, bytes);
    if (!result) {
        disk.Create(name);
        disk.Write(name, bytes);
        disk.FlushFile(name);
    }
    return result;
}

FileError RecordingFiles::FlushFolder(std::u16string_view folder) {
    calls.push_back("flush folder");
    FileError result = FileOperations::FlushFolder(folder);
    if (!result) disk.FlushFolder(folder);
    return result;
}

FileAnswer RecordingFiles::ShellDelete(const PathPair& pair) {
    calls.push_back("delete");
    FileAnswer result = FileOperations::ShellDelete(pair);
    // The file's absence decides whether the deletion is journaled, not the answer.
    if (!Exists(pair.from())) disk.Unlink(pair.from());
    return result;
}

FileAnswer RecordingFiles::ShellRename(const PathPair& pair) {
    calls.push_back("rename");
    const std::u16string from(pair.from());
    const std::u16string to(pair.to());
    if (renamesNeedEntries) {
        const auto lines = DecodeLog(durable);
        bool found = false;
        // An entry is three lines: folder, old name, new name. k stands on the new name, at 2, 5,
        // 8 and so on, so an incomplete entry at the end is not looked at: with 5 lines the loop
        // ends after k = 2.
        for (std::size_t k = 2; k < lines.size() && !found; k += 3) {
            found = lines[k - 2] == path::Folder(from) && lines[k - 1] == path::Name(from) && lines[k] == path::Name(to);
        }
        // A missing entry is only noted here; it does not hold the rename back.
        if (!found) renamedWithoutEntry.push_back(to);
    }
    // A refusal of the stand-in's own has no reason of the system's.
    if (from == refusedSource) return {1, {}};
    // Has to be known before the rename: a file that was already under the target would otherwise
    // look like the result of this one.
    const bool targetWasThere = Exists(to);
    // Failure is the answer unless a case replaces it, which is how kSaysFailedAfterRenaming can
    // rename the file and still report 1. An empty answer says done.
    FileAnswer result{1, {}};
    switch (shell) {
    case Shell::kTruthful: result = FileOperations::ShellRename(pair); break;
    case Shell::kSaysFailedAfterRenaming: (void)FileOperations::ShellRename(pair); break;
    case Shell::kSaysDoneWithoutRenaming: result = {}; break;
    case Shell::kSaysDoneAndLosesTheFile:
        std::filesystem::rename(FsPath(from), FsPath(from + u".elsewhere"));
        result = {};
        break;
    case Shell::kSaysDoneOverAnotherFile:
        WriteFile(to, "another program's");
        result = {};
        break;
    case Shell::kRefuses: break;
    // This mode and the next rename as usual here. The other program's part is played after the
    // journal step, which needs the old name gone and the new one present to see the rename.
    case Shell::kOldNameTakenAgain: result = FileOperations::ShellRename(pair); break;
    case Shell::kMovedAwayAtOnce: result = FileOperations::ShellRename(pair); break;
    case Shell::kReplacesATakenName:
        // As the Windows shell, told to confirm nothing, may.
        std::filesystem::rename(FsPath(from), FsPath(to));
        result = {};
        break;
    }
    // The journal holds what the disk shows, whatever the shell said.
    if (!targetWasThere && !Exists(from) && Exists(to)) disk.Rename(from, to);
    // Another program's new file under the old name is none of the journal's.
    if (shell == Shell::kOldNameTakenAgain) WriteFile(from, "written again");
    if (shell == Shell::kMovedAwayAtOnce && result.answer == 0) std::filesystem::rename(FsPath(to), FsPath(to + u".moved"));
    return result;
}

// The four modes named here can say done without a plain move to a free name. In the others the
// system's own answer stands, even for kSaysFailedAfterRenaming, which errs only towards failure.
bool RecordingFiles::ShellRenameIsAtomic() {
    return shell != Shell::kSaysDoneWithoutRenaming && shell != Shell::kSaysDoneAndLosesTheFile &&
           shell != Shell::kSaysDoneOverAnotherFile && shell != Shell::kReplacesATakenName &&
           FileOperations::ShellRenameIsAtomic();
}

int RecordingFiles::Count(std::string_view call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace dtm::test
