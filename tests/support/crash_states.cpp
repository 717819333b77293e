/*
 * Runs the program's recovery on the disks a power cut may leave and looks for files that went
 * missing. CheckEveryCrashState asks the model for the states of one crash point after another; a
 * state whose Key is new goes through PutOnDisk, Recover and LostNames, in that order, since each
 * step works on the real folders as the one before left them. The first report that is not empty
 * becomes the failure and ends the run.
 */
#include "support/crash_states.h"

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "core/app_error.h"
#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/restore_pass.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm::test {

namespace fs = std::filesystem;

namespace {

// The folders are emptied first, or files of the last state and of its recovery would count as
// part of this one.
void PutOnDisk(const DiskState& disk, const std::vector<std::u16string>& folders) {
    for (const auto& folder : folders) {
        for (const auto& entry : fs::directory_iterator(FsPath(folder))) fs::remove_all(entry.path());
    }
    for (const auto& [path, bytes] : disk) WriteFile(path, bytes);
}

// Tells states apart by each name's file and how many of its bytes.
std::string Key(const DiskModel::CrashState& state) {
    // Inode and length stand in for the bytes: a file's content at a crash is a prefix of the data
    // the model holds for it, so the two fix it. Inode 3 with 12 bytes adds the path and "3:12", a
    // zero byte after each. A missing length counts as 0, as Disk leaves such a file empty.
    std::string key;
    for (const auto& [path, inode] : state.names) {
        const auto length = state.lengths.find(inode);
        key += ToUtf8(path) + '\0' + std::to_string(inode) + ':' +
               std::to_string(length == state.lengths.end() ? 0 : length->second) + '\0';
    }
    return key;
}

// What the next start does: loads the log, then restores every file the
// log names that is under its new name. Returns what went wrong.
std::string Recover(const std::u16string& logPath) {
    RecordingSink sink;
    RenameLogFile log(logPath, sink);
    try {
        log.LoadAtStart();
        VectorList list;
        const std::vector<std::u16string> lines = LinesOf(log.InMemory());
        // An entry's first three lines are the folder, the old name and the new name. The bound on
        // i + 2 leaves out a last entry that lacks its new name.
        for (std::size_t i = 0; i + 2 < lines.size(); i += TRenameLog::kEntryLines) {
            if (FileExists(lines[i] + lines[i + 2])) list.Add(lines[i], lines[i + 2]);
        }
        RunRestorePass(list, log, sink);
    } catch (const AppError& error) {
        // A recovery that throws is reported as a failure of the state, and LostNames is then not
        // run.
        return "the recovery failed: " + ToUtf8(test::Said(error)) + "\n";
    }
    return {};
}

// Every file of the user's once, at home or with an entry that leads it
// there; the kept bytes somewhere beside the log.
std::string LostNames(const std::u16string& logPath, const std::vector<UserFile>& files, std::string_view kept) {
    std::map<std::pair<std::u16string, std::u16string>, std::u16string> oldNameOf;
    if (Exists(logPath)) {
        // This reads the log file as the recovery left it on the disk, not the copy Recover had in
        // memory. Without a log the map stays empty, so a file passes only under its old name.
        const auto lines = DecodeLog(ReadFile(logPath));
        for (std::size_t i = 0; i + 2 < lines.size(); i += TRenameLog::kEntryLines) {
            // When two entries give the same folder and new name, emplace keeps the first.
            oldNameOf.emplace(std::make_pair(lines[i], lines[i + 2]), lines[i + 1]);
        }
    }
    std::set<std::u16string> folders;
    for (const auto& file : files) folders.insert(file.folder);
    std::map<std::string, std::vector<std::u16string>> where;  // content: the paths holding it
    for (const auto& folder : folders) {
        for (const auto& entry : fs::directory_iterator(FsPath(folder))) {
            const std::u16string path = folder + entry.path().filename().u16string();
            where[ReadFile(path)].push_back(path);
        }
    }
    std::string lost;
    for (const auto& file : files) {
        const std::string home = ToUtf8(file.folder + file.oldName);
        const auto& at = where[file.content];
        // Files are found by their whole content, so one that was cut short or changed counts as
        // gone too.
        if (at.empty()) {
            lost += home + " is gone\n";
        } else if (at.size() > 1) {
            lost += home + " is there " + std::to_string(at.size()) + " times\n";
        } else if (at.front() != file.folder + file.oldName) {
            const std::u16string name = path::Name(at.front());
            const auto entry = oldNameOf.find({path::Folder(at.front()), name});
            // The entry must match the folder and name where the file is now, and its old name
            // must be the one the file began with.
            if (entry == oldNameOf.end() || entry->second != file.oldName) {
                lost += home + " is " + ToUtf8(at.front()) + ", and no entry leads it back\n";
            }
        }
    }
    if (!kept.empty()) {
        bool found = false;
        for (const auto& entry : fs::directory_iterator(FsPath(path::Folder(logPath)))) {
            found = found || ReadFile(entry.path().u16string()) == kept;
        }
        if (!found) lost += "the damaged log's bytes are nowhere\n";
    }
    return lost;
}

}  // namespace

CrashCheck CheckEveryCrashState(const DiskModel& model, std::size_t from, const std::vector<std::u16string>& folders,
                                const std::u16string& logPath, const std::vector<UserFile>& files,
                                std::string_view kept) {
    CrashCheck check;
    std::set<std::string> seen;
    for (std::size_t done = from; done <= model.Operations() && check.failure.empty(); ++done) {
        ++check.points;
        check.states += model.ForEachState(done, [&](const DiskModel::CrashState& state) {
            // The set spans all crash points, as neighbouring ones often leave equal disks. A
            // repeat still counts in states; returning true moves on to the next state.
            if (!seen.insert(Key(state)).second) return true;
            ++check.distinct;
            PutOnDisk(model.Disk(state), folders);
            std::string lost = Recover(logPath);
            if (lost.empty()) lost = LostNames(logPath, files, kept);
            if (lost.empty()) return true;
            check.failure = "a power cut after operation " + std::to_string(done) + " of " +
                            std::to_string(model.Operations()) + ":\n" + model.Describe(state) +
                            "after the recovery:\n" + lost;
            return false;
        });
    }
    return check;
}

}  // namespace dtm::test
