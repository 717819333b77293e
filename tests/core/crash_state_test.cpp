// Every crash point of every pass: for a power cut after each operation a
// pass makes, every state a file system may leave on the disk is recovered
// as the next start would, and no old name may be lost.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>

#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/decimal_text.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "support/crash_states.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/recording_files.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

// A folder in memory where the system has one: every state is recovered
// with flushes of its own, and there are thousands.
fs::path QuickFolder() {
    std::error_code ignored;
    return fs::is_directory("/dev/shm", ignored) ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// The log's folder and two folders of files, a log that journals every
// change, and the user's files, made in turn in one folder and the other.
class Scene {
public:
    test::TempDir work{QuickFolder()};
    test::TempDir first{QuickFolder()};
    test::TempDir second{QuickFolder()};
    test::RecordingFiles files;
    test::RecordingSink notices;
    test::RecordingSink messages;
    test::FrozenClock clock{2026, 12, 15, 9, 30, 0, 1000};
    StampMaker stamps{clock};
    RenameLogFile log{work.Path(kRenameLogFileName), notices, files};
    std::vector<test::UserFile> userFiles;
    std::string damaged;  // the bytes of a log damaged on purpose

    // Journaled from the empty folders on, so that what the passes before
    // the one checked left unflushed is still left to chance.
    Scene() { files.disk.Begin(Folders()); }

    std::vector<std::u16string> Folders() const { return {work.folder(), first.folder(), second.folder()}; }

    void Make(int count) {
        for (int i = 0; i < count; ++i) {
            const std::size_t n = userFiles.size();
            const std::u16string folder = n % 2 == 0 ? first.folder() : second.folder();
            const std::u16string name = u"写真" + DecimalText(static_cast<int>(n)) + u".jpg";
            userFiles.push_back({folder, name, ToUtf8(folder + name)});
            PutLongAgo(folder + name, userFiles.back().content);
            unrenamed_.push_back(n);
        }
    }
    // The made files not renamed yet, in one pass.
    void Rename() {
        test::VectorList list;
        for (const std::size_t n : unrenamed_) list.Add(userFiles[n].folder, userFiles[n].oldName);
        unrenamed_.clear();
        RunRenamePass(list, log, stamps, messages);
    }
    // Takes the name the pass will give the made file `which`, counted
    // among those not renamed yet, so that its rename fails.
    // The shell will refuse to rename the which-th file not renamed yet.
    void RefuseRename(std::size_t which) {
        const test::UserFile& file = userFiles[unrenamed_[which]];
        files.refusedSource = file.folder + file.oldName;
    }
    void Restore(const std::vector<std::size_t>& which) {
        test::VectorList list;
        for (const std::size_t n : which) list.Add(userFiles[n].folder, NewNameOf(userFiles[n]));
        RunRestorePass(list, log, messages);
    }
    void RestoreAll() {
        test::VectorList list;
        const std::vector<std::u16string> lines = LinesOf(log.InMemory());
        for (std::size_t i = 0; i + 2 < lines.size(); i += TRenameLog::kEntryLines) list.Add(lines[i], lines[i + 2]);
        RunRestorePass(list, log, messages);
    }
    // An odd byte after the last entry, on the disk: the log loads only in part.
    void DamageLog() {
        const std::u16string path = work.Path(kRenameLogFileName);
        damaged = test::ReadFile(path) + "!";
        test::WriteFile(path, damaged);
        files.disk.Write(path, "!");
        files.disk.FlushFile(path);
    }

private:
    // A file made and flushed, name and all, before the passes.
    void PutLongAgo(const std::u16string& path, std::string_view bytes) {
        test::WriteFile(path, bytes);
        files.disk.Create(path);
        files.disk.Write(path, bytes);
        files.disk.FlushFile(path);
        files.disk.FlushFolder(path::Folder(path));
    }

    std::u16string NewNameOf(const test::UserFile& file) const {
        const TRenameLog& lines = log.InMemory();
        for (int entry = lines.LastEntry(); entry >= 0; --entry) {
            if (lines.EntryLine(entry, 0) == file.folder && lines.EntryLine(entry, 1) == file.oldName) {
                return std::u16string(lines.EntryLine(entry, 2));
            }
        }
        return {};
    }

    std::vector<std::size_t> unrenamed_;
};

struct Pass {
    const char* name;
    std::function<void(Scene&)> before;  // on the disk before the power cut can come
    std::function<void(Scene&)> during;
    std::size_t messages;                // what the passes have to say
};

// Eight files make groups of one, two and four entries, and one more.
const Pass kPasses[] = {
    {"first_rename_pass_makes_the_log", [](Scene& s) { s.Make(8); }, [](Scene& s) { s.Rename(); }, 0},
    {"rename_pass_onto_a_log_with_entries",
     [](Scene& s) {
         s.Make(3);
         s.Rename();
         s.Make(6);
     },
     [](Scene& s) { s.Rename(); }, 0},
    {"rename_pass_takes_entries_back",
     [](Scene& s) {
         s.Make(8);
         s.RefuseRename(5);
     },
     [](Scene& s) { s.Rename(); }, 1},
    {"restore_of_some",
     [](Scene& s) {
         s.Make(8);
         s.Rename();
     },
     [](Scene& s) { s.Restore({0, 3, 4}); }, 0},
    {"restore_of_all",
     [](Scene& s) {
         s.Make(8);
         s.Rename();
     },
     [](Scene& s) { s.RestoreAll(); }, 0},
    {"exit_rewrites_a_log_with_entries",
     [](Scene& s) {
         s.Make(6);
         s.Rename();
         s.Restore({1, 2});
     },
     [](Scene& s) { s.log.SaveAtExit(); }, 0},
    {"exit_deletes_an_emptied_log",
     [](Scene& s) {
         s.Make(6);
         s.Rename();
         s.RestoreAll();
     },
     [](Scene& s) { s.log.SaveAtExit(); }, 0},
    {"start_keeps_a_damaged_log_aside",
     [](Scene& s) {
         s.Make(6);
         s.Rename();
         s.DamageLog();
     },
     [](Scene& s) { s.log.LoadAtStart(); }, 0},
};

void PrintTo(const Pass& pass, std::ostream* out) { *out << pass.name; }

class CrashStateTest : public ::testing::TestWithParam<Pass> {};

TEST_P(CrashStateTest, NoStateAPowerCutLeavesLosesAnOldName) {
    const Pass& pass = GetParam();
    Scene scene;
    pass.before(scene);
    const std::size_t start = scene.files.disk.Operations();
    pass.during(scene);
    ASSERT_EQ(scene.messages.texts.size(), pass.messages);
    ASSERT_GT(scene.files.disk.Operations(), start);

    const test::CrashCheck check = test::CheckEveryCrashState(scene.files.disk, start, scene.Folders(),
                                                              scene.work.Path(kRenameLogFileName), scene.userFiles,
                                                              scene.damaged);
    std::printf("%-52s %6zu crash states, %5zu disks recovered, %3zu crash points\n", pass.name, check.states,
                check.distinct, check.points);
    ASSERT_TRUE(check.failure.empty()) << check.failure;
    EXPECT_EQ(check.points, scene.files.disk.Operations() - start + 1);
}

INSTANTIATE_TEST_SUITE_P(EveryPass, CrashStateTest, ::testing::ValuesIn(kPasses),
                         [](const ::testing::TestParamInfo<Pass>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dtm
