// Whose the log and its lock are: a new one is its owner's alone, and
// another user's is never used.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "posix/in_child.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

class OwnershipTest : public test::CliFixture {
protected:
    std::u16string lock = log + u".lock";

    unsigned ModeOf(std::u16string_view path) const {
        struct stat st {};
        return ::lstat(test::FsPath(path).c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
    }
};

// They hold folder paths and old names: a new log and lock are readable by
// their owner only; a log that is there keeps its mode when entries are added.
TEST_F(OwnershipTest, ANewLogAndLockAreTheirOwnersAloneAndALogThereKeepsItsMode) {
    for (const char16_t* name : {u"a.txt", u"b.txt"}) Make(name);
    const mode_t umask = ::umask(0);
    ::umask(umask);
    ASSERT_EQ(umask & 0600, 0u) << "a umask that closes files to their owner";
    ASSERT_EQ(Run({"rename", "a.txt"}).status, 0);
    EXPECT_EQ(ModeOf(log), 0600u);
    EXPECT_EQ(ModeOf(lock), 0600u);

    fs::permissions(test::FsPath(log), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Run({"rename", "b.txt"}).status, 0);
    EXPECT_EQ(ModeOf(log), 0640u);
    EXPECT_EQ(LogLines().size(), 6u);
}

// In a folder every user may write to, user nobody's log and lock: root does
// not use them, whichever of the two is nobody's, and renames nothing; a
// preview says the same. The message names the file and its owner.
TEST_F(OwnershipTest, AnotherUsersLogOrLockIsRefusedBeforeAnythingIsRenamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become user nobody and to meet that user's files";
    fs::permissions(dir.root(), fs::perms::all | fs::perms::sticky_bit);
    Make(u"nobody.txt");
    ASSERT_EQ(::chown(test::FsPath(dir.Path(u"nobody.txt")).c_str(), 65534, 65534), 0);
    ASSERT_EQ(test::AsNobody([&] {
                  const test::CliResult r = Run({"rename", "nobody.txt"});
                  return r.status == 0;
              }),
              0);
    const std::vector<std::u16string> nobodysLog = LogLines();
    ASSERT_EQ(nobodysLog.size(), 3u);
    const std::string renamed = ToUtf8(nobodysLog[2]);
    const std::string logBytes = test::ReadFile(log);

    const uid_t nobody = 65534, root = 0;
    const struct {
        const char* what;
        std::vector<std::string> args;
        uid_t logOwner, lockOwner;
    } cases[] = {
        {"rename", {"rename", "root.txt"}, nobody, nobody},
        {"rename, root's lock", {"rename", "root.txt"}, nobody, root},
        {"rename, root's log", {"rename", "root.txt"}, root, nobody},
        {"preview", {"rename", "-n", "root.txt"}, nobody, nobody},
        {"restore, root's lock", {"restore", renamed}, nobody, root},
        {"restore --all, root's log", {"restore", "--all"}, root, nobody},
        {"forget", {"forget", "--force", renamed}, nobody, nobody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Make(u"root.txt");
        ASSERT_EQ(::chown(test::FsPath(log).c_str(), c.logOwner, c.logOwner), 0);
        ASSERT_EQ(::chown(test::FsPath(lock).c_str(), c.lockOwner, c.lockOwner), 0);
        const test::CliResult result = Run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(test::Lines(result.err),
                  std::vector<std::string>{"dovetailmoss-cli: " +
                                           Say({NoticeKind::kAnotherUsersFile, c.logOwner == nobody ? log : lock, u"nobody"})});
        EXPECT_TRUE(Holds(u"root.txt"));
        EXPECT_TRUE(test::Exists(dir.Path(FromUtf8(renamed))));
        EXPECT_EQ(test::ReadFile(log), logBytes);
    }
    // Reading it is no use of it: a list is not refused, and changes nothing.
    ASSERT_EQ(::chown(test::FsPath(log).c_str(), nobody, nobody), 0);
    const test::CliResult listed = Run({"list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(test::Lines(listed.out).size(), 1u);
}

}  // namespace
}  // namespace dtm
