// A full disk, made with a file-size limit in a child process: what was in
// the log file stays there, and nothing is renamed without its entry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <utility>

#include "core/app_error.h"
#include "core/log_format.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/decimal_text.h"
#include "fileops/utf.h"
#include "support/pass_fixture.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

// A log file with one entry and a file to rename beside it; the pass runs in
// a child process set up by prepare, which must stop it with the "cannot
// create" report before the rename.
class UnwritableLogTest : public test::PassFixture {
protected:
    const std::vector<std::u16string> earlier = {u"/x/", u"old.txt", u"dovetailmoss20200101-000000-00000001.txt"};
    std::string before;

    void SetUp() override {
        WriteLogFile(earlier);
        before = test::ReadFile(dir.Path(kRenameLogFileName));
        test::WriteFile(dir.Path(u"photo.jpg"), "p");
    }

    // 0 when the pass stopped as it must.
    int RunPassInChild(const std::function<void()>& prepare) {
        const pid_t child = ::fork();
        if (child == 0) {
            prepare();
            int outcome = 0;
            try {
                logFile.LoadAtStart();
                if (LinesOf(log) != earlier) ::_exit(4);
                list.Add(dir.folder(), u"photo.jpg");
                RunRenamePass(list, logFile, stamps, messages);
                outcome = 1;  // the entry cannot have reached the file
            } catch (const AppError& e) {
                outcome = test::Said(e).find(u"を作成できません") == std::u16string::npos ? 2 : 0;
            }
            ::_exit(outcome);
        }
        int status = 0;
        if (child == -1 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};
using DiskFullTest = UnwritableLogTest;
using ReadOnlyLogTest = UnwritableLogTest;

TEST_F(DiskFullTest, AFullDiskStopsThePassAndKeepsTheFileWhole) {
    EXPECT_EQ(RunPassInChild([&] {
                  // Every write past a few bytes more than the file holds now fails, as on a full disk.
                  ::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{before.size() + 20, before.size() + 20};
                  ::setrlimit(RLIMIT_FSIZE, &limit);
              }),
              0);

    // Not renamed; the earlier entry is intact, and the next start reads the
    // file with at most the cut-off part of the new entry, padded out.
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
    logFile.LoadAtStart();
    ASSERT_GE(log.Count(), 3);
    const auto lines = LinesOf(log);
    EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.begin() + 3), earlier);
    EXPECT_EQ(log.Count() % 3, 0);
}

// Root writes to read-only files regardless: an ordinary user is needed.
TEST_F(ReadOnlyLogTest, AReadOnlyLogIsReadButNothingIsRenamedWithoutItsEntry) {
    namespace fs = std::filesystem;
    fs::permissions(dir.root(), fs::perms::all);
    fs::permissions(test::FsPath(dir.Path(u"photo.jpg")), fs::perms::all);
    fs::permissions(test::FsPath(dir.Path(kRenameLogFileName)),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(RunPassInChild([] {
                  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
              }),
              0);
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);
}

// What a failure leaves behind, on a disk made full by a file-size limit:
// nothing of its own.
class FullDiskLeftoversTest : public test::PassFixture {
protected:
    // Runs body in a child process whose writes stop at limit bytes a file;
    // the child's exit status is body's result.
    static int InChild(rlim_t limit, const std::function<int()>& body) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &r);
            ::_exit(body());
        }
        int status = 0;
        if (child == -1 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    std::vector<std::u16string> Leftovers() const {
        std::vector<std::u16string> found;
        for (const auto& e : std::filesystem::directory_iterator(dir.root())) {
            const std::u16string name = e.path().filename().u16string();
            if (name.starts_with(u"dovetailmoss_rename.damaged-") || name.ends_with(u".tmp")) found.push_back(name);
        }
        return found;
    }
    // 1 unless action throws the "cannot create" report naming what.
    static int Reports(const std::function<void()>& action, std::u16string_view what) {
        try {
            action();
        } catch (const AppError& e) {
            const bool named = test::Said(e).find(what) != std::u16string::npos &&
                               test::Said(e).find(u"を作成できません") != std::u16string::npos;
            return named ? 0 : 1;
        }
        return 1;
    }
};

// The copy of a damaged log is tried once: start, button and exit are each
// told why, and no copy, whole or partial, is left; the damaged file is not
// rewritten while its bytes are nowhere else.
TEST_F(FullDiskLeftoversTest, ADamagedLogThatCannotBeKeptAsideIsTriedOnce) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < 20; ++i) lines.insert(lines.end(), {u"/x/", u"old.txt", u"dovetailmoss" + DecimalText(i)});
    WriteLogFile(lines);
    const std::string damaged = test::ReadFile(dir.Path(kRenameLogFileName)) + "x";
    test::WriteFile(dir.Path(kRenameLogFileName), damaged);
    test::WriteFile(dir.Path(u"photo.jpg"), "p");
    EXPECT_EQ(InChild(damaged.size() / 2,
                      [&] {
                          list.Add(dir.folder(), u"photo.jpg");
                          const std::u16string aside = u"dovetailmoss_rename.damaged-";
                          return Reports([&] { logFile.LoadAtStart(); }, aside) |
                                 Reports([&] { RunRenamePass(list, logFile, stamps, messages); }, aside) << 1 |
                                 Reports([&] { logFile.SaveAtExit(); }, aside) << 2 |
                                 (notices.texts.empty() ? 0 : 8);
                      }),
              0);
    EXPECT_EQ(Leftovers(), std::vector<std::u16string>{});
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), damaged);
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
}

TEST_F(FullDiskLeftoversTest, AFailedRewriteLeavesNoTemporaryFile) {
    WriteLogFile({u"/x/", u"a.txt", u"dovetailmoss1.txt", u"/x/", u"b.txt", u"dovetailmoss2.txt"});
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    EXPECT_EQ(InChild(16,
                      [&] {
                          logFile.LoadAtStart();
                          return Reports(
                              [&] {
                                  RenameLogFile::Session session(logFile);
                                  session.Remove(0);
                                  session.Commit();
                              },
                              kRenameLogFileName);
                      }),
              0);
    EXPECT_EQ(Leftovers(), std::vector<std::u16string>{});
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);
}

// Most POSIX file systems tell letter cases apart: a file named like a
// renamed file's new name in capitals is another file, and must not take the
// old name from it.
class LetterCaseTest : public test::PassFixture {};

TEST_F(LetterCaseTest, AnImpostorInCapitalsIsNotInTheLog) {
    test::WriteFile(dir.Path(u"report.txt"), "real");
    list.Add(dir.folder(), u"report.txt");
    RunRenamePass(list, logFile, stamps, messages);
    ASSERT_EQ(log.Count(), 3);
    const std::u16string newName(log.Get(2));
    std::u16string upper = newName;
    for (auto& c : upper) c = (c >= u'a' && c <= u'z') ? c - 32 : c;
    test::WriteFile(dir.Path(upper), "impostor");

    list.Add(dir.folder(), upper);
    RunRestorePass(list, logFile, messages);
    EXPECT_EQ(messages.texts, std::vector<std::u16string>{std::u16string(text::kNotInLog)});
    EXPECT_FALSE(test::Exists(dir.Path(u"report.txt")));
    EXPECT_EQ(test::ReadFile(dir.Path(upper)), "impostor");

    list.rows.clear();
    messages.texts.clear();
    list.Add(dir.folder(), newName);
    RunRestorePass(list, logFile, messages);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(test::ReadFile(dir.Path(u"report.txt")), "real");
    EXPECT_EQ(log.Count(), 0);
}

// The window under Wine logs its folders as Windows paths: on Wine's drive
// Z: (the root) this program follows them; on another drive it cannot, and
// says so by the entry.
class WineFolderTest : public test::PassFixture {};

TEST_F(WineFolderTest, AFolderOnDriveZIsFollowedAndOneOnAnotherDriveIsRefusedByName) {
    std::u16string onZ = u"Z:" + dir.folder();
    for (auto& c : onZ) c = c == u'/' ? u'\\' : c;
    const std::vector<std::u16string> elsewhere = {u"C:\\users\\me\\", u"写真.jpg", u"dovetailmoss-c.jpg"};
    WriteLogFile({onZ, u"報告書.pdf", u"dovetailmoss-z.pdf", elsewhere[0], elsewhere[1], elsewhere[2]});
    test::WriteFile(dir.Path(u"dovetailmoss-z.pdf"), "z");
    test::WriteFile(dir.Path(u"dovetailmoss-c.jpg"), "c");

    list.Add(dir.folder(), u"dovetailmoss-c.jpg");
    list.Add(dir.folder(), u"dovetailmoss-z.pdf");
    RunRestorePass(list, logFile, messages);
    EXPECT_EQ(messages.texts, std::vector<std::u16string>{FormatText(
                                  text::kFolderNotReachable, {u"C:\\users\\me\\dovetailmoss-c.jpg", elsewhere[0]})});
    EXPECT_EQ(test::ReadFile(dir.Path(u"報告書.pdf")), "z");
    EXPECT_FALSE(test::Exists(dir.Path(u"dovetailmoss-z.pdf")));
    EXPECT_EQ(test::ReadFile(dir.Path(u"dovetailmoss-c.jpg")), "c");
    EXPECT_EQ(LinesOnDisk(), elsewhere);
}

}  // namespace
}  // namespace dtm

namespace dtm {
namespace {

// The system's file operations, with something happening after the first rename.
class InterruptedFiles final : public FileOperations {
public:
    std::function<void()> afterFirst;

    FileAnswer ShellRename(const PathPair& pair) override {
        FileAnswer failed = FileOperations::ShellRename(pair);
        if (afterFirst) std::exchange(afterFirst, nullptr)();
        return failed;
    }
};

using DeletedLockTest = test::PassFixture;

// Someone deletes the lock file while a pass holds it; another copy then
// takes a lock of its own and rewrites the log. The pass must rename
// nothing more: entries appended to the file that rewrite replaced would be
// lost.
TEST_F(DeletedLockTest, APassWhoseLockFileIsDeletedStopsBeforeItsNextRename) {
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt", u"d.txt"}) {
        test::WriteFile(dir.Path(name), ToUtf8(name));
        list.Add(dir.folder(), name);
    }
    InterruptedFiles files;
    RenameLogFile interrupted(dir.Path(kRenameLogFileName), notices, files);
    files.afterFirst = [&] {
        ASSERT_TRUE(std::filesystem::remove(test::FsPath(interrupted.LockPath())));
        test::RecordingSink otherNotices, otherMessages;
        RenameLogFile other(dir.Path(kRenameLogFileName), otherNotices);
        other.LoadAtStart();
        ASSERT_EQ(other.InMemory().Count(), 3);
        test::VectorList back;
        back.Add(dir.folder(), std::u16string(other.InMemory().EntryLine(0, 2)));
        RunRestorePass(back, other, otherMessages);
        ASSERT_TRUE(otherMessages.texts.empty());
    };
    try {
        RunRenamePass(list, interrupted, stamps, messages);
        ADD_FAILURE() << "the pass went on after its lock file was deleted";
    } catch (const AppError& e) {
        EXPECT_EQ(test::Said(e), FormatText(text::kLogReplaced, {dir.Path(kRenameLogFileName)}));
    }
    // a.txt went there and back; none of the others was renamed.
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt", u"d.txt"}) {
        EXPECT_EQ(test::ReadFile(dir.Path(name)), ToUtf8(name)) << ToUtf8(name);
    }
    EXPECT_EQ(list.Count(), 3u);
}

}  // namespace
}  // namespace dtm

namespace dtm {
namespace {

using MovedFolderTest = test::PassFixture;

// The folder of a file named for renaming is moved aside and a link to
// another folder put in its place before the pass: the file of the same name
// there was never named and must not be renamed.
TEST_F(MovedFolderTest, AFolderReplacedByALinkAfterItsFileWasSeenRedirectsNothing) {
    namespace fs = std::filesystem;
    const fs::path root = test::FsPath(dir.folder());
    fs::create_directories(root / "D");
    fs::create_directories(root / "E");
    test::WriteFile(dir.Path(u"D/a.txt"), "named");
    test::WriteFile(dir.Path(u"E/a.txt"), "never named");
    list.rows = {PendingRow{u"a.txt", dir.Path(u"D/"), IdentityOf(dir.Path(u"D/a.txt"))}};
    fs::rename(root / "D", root / "D.orig");
    fs::create_directory_symlink(root / "E", root / "D");

    RunRenamePass(list, logFile, stamps, messages);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], dir.Path(u"D/a.txt") + std::u16string(text::kCannotRename));
    EXPECT_EQ(test::ReadFile(dir.Path(u"E/a.txt")), "never named");
    EXPECT_EQ(test::ReadFile(dir.Path(u"D.orig/a.txt")), "named");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "E"), fs::directory_iterator()), 1);
    EXPECT_EQ(log.Count(), 0);

    // Back in its place, the folder's file is renamed as named.
    fs::remove(root / "D");
    fs::rename(root / "D.orig", root / "D");
    messages.texts.clear();
    RunRenamePass(list, logFile, stamps, messages);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(log.Count(), 3);
    EXPECT_FALSE(fs::exists(root / "D" / "a.txt"));
}

}  // namespace
}  // namespace dtm
