#include "support/recording_files.h"

#include <algorithm>
#include <filesystem>

#include "fileops/path_rules.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm::test {

int RecordingFiles::Append(AppendingFile& file, std::string_view bytes, std::u16string& error) {
    calls.push_back("append");
    const int result = FileOperations::Append(file, bytes, error);
    unflushed_ += bytes;
    return result;
}

int RecordingFiles::Flush(AppendingFile& file, std::u16string& error) {
    calls.push_back("flush");
    const int result = FileOperations::Flush(file, error);
    if (result == 0) {
        durable += unflushed_;
        unflushed_.clear();
    }
    return result;
}

int RecordingFiles::TruncateTo(AppendingFile& file, unsigned long long size, std::u16string& error) {
    calls.push_back("truncate");
    const int result = FileOperations::TruncateTo(file, size, error);
    if (result == 0) {
        // The file is flushed as it is cut: all of it reaches the disk.
        durable = (durable + unflushed_).substr(0, static_cast<std::size_t>(size));
        unflushed_.clear();
    }
    return result;
}

int RecordingFiles::ReplaceFileContent(std::u16string_view name, std::string_view bytes, std::u16string& error) {
    calls.push_back("replace");
    const int result = FileOperations::ReplaceFileContent(name, bytes, error);
    if (result == 0) {
        durable = bytes;
        unflushed_.clear();
    }
    return result;
}

int RecordingFiles::ShellRename(const PathPair& pair) {
    calls.push_back("rename");
    const std::u16string from(pair.from());
    const std::u16string to(pair.to());
    if (renamesNeedEntries) {
        const auto lines = DecodeLog(durable);
        bool found = false;
        for (std::size_t k = 2; k < lines.size() && !found; k += 3) {
            found = lines[k - 2] == path::Folder(from) && lines[k - 1] == path::Name(from) && lines[k] == path::Name(to);
        }
        if (!found) renamedWithoutEntry.push_back(to);
    }
    if (from == refusedSource) return 1;
    switch (shell) {
    case Shell::kTruthful: return FileOperations::ShellRename(pair);
    case Shell::kSaysFailedAfterRenaming: FileOperations::ShellRename(pair); return 1;
    case Shell::kSaysDoneWithoutRenaming: return 0;
    case Shell::kSaysDoneAndLosesTheFile:
        std::filesystem::rename(FsPath(from), FsPath(from + u".elsewhere"));
        return 0;
    case Shell::kRefuses: return 1;
    case Shell::kOldNameTakenAgain: {
        const int result = FileOperations::ShellRename(pair);
        WriteFile(from, "written again");
        return result;
    }
    }
    return 1;
}

int RecordingFiles::Count(std::string_view call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace dtm::test
