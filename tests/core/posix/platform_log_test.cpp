// A full disk, made with a file-size limit in a child process: what was in
// the log file stays there, and nothing is renamed without its entry.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/app_error.h"
#include "core/log_format.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "support/pass_fixture.h"

namespace dtm {
namespace {

class DiskFullTest : public test::PassFixture {};
using ReadOnlyLogTest = DiskFullTest;

TEST_F(DiskFullTest, AFullDiskStopsThePassAndKeepsTheFileWhole) {
    const std::vector<std::u16string> earlier = {u"/x/", u"old.txt", u"dovetailmoss20200101-000000-00000001.txt"};
    WriteLogFile(earlier);
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    test::WriteFile(dir.Path(u"photo.jpg"), "p");

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Every write past a few bytes more than the file holds now fails, as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before.size() + 20, before.size() + 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int outcome = 0;
        try {
            logFile.LoadAtStart();
            list.Add(dir.folder(), u"photo.jpg");
            RunRenamePass(list, logFile, stamps, messages);
            outcome = 1;  // the entry cannot have fitted
        } catch (const AppError& e) {
            outcome = e.message().find(u"を作成できません") == std::u16string::npos ? 2 : 0;
        }
        ::_exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // Not renamed; the earlier entry is intact, and the next start reads the
    // file with at most the cut-off part of the new entry, padded out.
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
    logFile.LoadAtStart();
    ASSERT_GE(log.Count(), 3);
    const auto lines = log.Lines();
    EXPECT_EQ(std::vector<std::u16string>(lines.begin(), lines.begin() + 3), earlier);
    EXPECT_EQ(log.Count() % 3, 0);
}

// Root writes to read-only files regardless: an ordinary user is needed.
TEST_F(ReadOnlyLogTest, AReadOnlyLogIsReadButNothingIsRenamedWithoutItsEntry) {
    const std::vector<std::u16string> earlier = {u"/x/", u"old.txt", u"dovetailmoss20200101-000000-00000001.txt"};
    WriteLogFile(earlier);
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    test::WriteFile(dir.Path(u"photo.jpg"), "p");
    std::filesystem::permissions(dir.root(), std::filesystem::perms::all);
    std::filesystem::permissions(test::FsPath(dir.Path(u"photo.jpg")), std::filesystem::perms::all);
    std::filesystem::permissions(test::FsPath(dir.Path(kRenameLogFileName)),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        int outcome = 0;
        try {
            logFile.LoadAtStart();
            if (log.Lines() != earlier) ::_exit(4);
            list.Add(dir.folder(), u"photo.jpg");
            RunRenamePass(list, logFile, stamps, messages);
            outcome = 1;
        } catch (const AppError& e) {
            outcome = e.message().find(u"を作成できません") == std::u16string::npos ? 2 : 0;
        }
        ::_exit(outcome);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);
}

}  // namespace
}  // namespace dtm
