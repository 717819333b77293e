// The console program touches nothing but the files it is handed and its
// own files: not a file that shares the log's or the lock's data through a
// hard link, not the log's protection, not a file a list's stray bytes
// would name; and read-only commands write nothing at all.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli_fixture.h"
#include "in_child.h"
#include "fileops/system_error_text.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

class UntouchedFilesTest : public test::CliFixture {
protected:
    fs::path Root() const { return dir.root(); }
    void MakeBytes(const fs::path& path, const std::string& content) const { std::ofstream(path) << content; }
    std::string Bytes(const fs::path& path) const { return test::ReadFile(path.u16string()); }
    // Renames the files, then restores the first of them: the log is rewritten.
    void RenameAndRestoreOne(const std::vector<std::string>& names) const {
        std::vector<std::string> args{"rename"};
        args.insert(args.end(), names.begin(), names.end());
        const test::CliResult renamed = Run(args);
        ASSERT_EQ(renamed.status, 0) << renamed.err;
        const test::CliResult restored = Run({"restore", test::Fields(test::Lines(renamed.out)[0])[1]});
        ASSERT_EQ(restored.status, 0) << restored.err;
    }
    void EverythingComesHome() const {
        const test::CliResult all = Run({"restore", "--all"});
        EXPECT_EQ(all.status, 0) << all.err;
        EXPECT_FALSE(test::Exists(log));
    }
};

TEST_F(UntouchedFilesTest, ALogOrLockWithAnotherNameIsRefusedBeforeAnythingIsRenamed) {
    struct Case {
        const char* own;  // the log's or the lock's name, linked to a file elsewhere
        bool logFirst;    // a log with an entry exists before the link is made
    };
    for (const Case c : {Case{"dovetailmoss_rename.txt.lock", false}, Case{"dovetailmoss_rename.txt", true}}) {
        SCOPED_TRACE(c.own);
        test::TempDir other;
        if (c.logFirst) {
            Make(u"first.txt");
            ASSERT_EQ(Run({"rename", "first.txt"}).status, 0);
            fs::create_hard_link(Root() / c.own, other.root() / "snapshot.txt");
        } else {
            MakeBytes(other.root() / "snapshot.txt", "notes of another folder");
            fs::create_hard_link(other.root() / "snapshot.txt", Root() / c.own);
        }
        const std::string before = Bytes(other.root() / "snapshot.txt");
        Make(u"a.txt");
        const test::CliResult result = Run({"rename", "a.txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(ToUtf8(say.notices.hardLinked)), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.own), std::string::npos) << result.err;
        EXPECT_TRUE(Holds(u"a.txt"));
        EXPECT_EQ(Bytes(other.root() / "snapshot.txt"), before);
        fs::remove(Root() / c.own);
        fs::remove(Root() / "a.txt");
        if (c.logFirst) fs::rename(other.root() / "snapshot.txt", Root() / c.own);
        if (c.logFirst) EverythingComesHome();
    }
}

TEST_F(UntouchedFilesTest, TheRewrittenLogKeepsItsPermissionsAndOwner) {
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read}) {
        SCOPED_TRACE(static_cast<int>(mode));
        for (const char16_t* name : {u"a.txt", u"b.txt"}) Make(name);
        ASSERT_EQ(Run({"rename", "a.txt", "b.txt"}).status, 0);
        fs::permissions(test::FsPath(log), mode);
        // Root restoring leaves the log's group as it was (another user's log
        // it does not use at all: see OwnershipTest).
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown(test::FsPath(log).c_str(), static_cast<uid_t>(-1), 65534), 0);
        }
        const test::CliResult restored = Run({"restore", test::Fields(test::Lines(Run({"list"}).out)[0])[2]});
        ASSERT_EQ(restored.status, 0) << restored.err;
        ASSERT_TRUE(test::Exists(log));
        struct stat st {};
        ASSERT_EQ(::lstat(test::FsPath(log).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, static_cast<unsigned>(mode));
        if (root) {
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_gid, 65534u);
        }
        fs::permissions(test::FsPath(log), fs::perms::owner_read | fs::perms::owner_write);
        EverythingComesHome();
    }
}

TEST_F(UntouchedFilesTest, ReadOnlyCommandsMakeNoFile) {
    // No log: nothing to say, nothing made.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"list"}, {"list", "--missing"}, {"restore", "--all", "-n"}}) {
        const test::CliResult result = Run(args);
        EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(fs::is_empty(Root())) << args[0];
    }
    Make(u"a.txt");
    ASSERT_EQ(Run({"rename", "-n", "a.txt"}).status, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(Root()), fs::directory_iterator()), 1);

    // A log in a folder this user cannot write: still listed.
    ASSERT_EQ(Run({"rename", "a.txt"}).status, 0);
    fs::remove(test::FsPath(log + u".lock"));
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become an ordinary user";
    fs::permissions(Root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(test::FsPath(log), fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(test::AsNobody([&] {
                  const test::CliResult r = Run({"list"});
                  return r.status == 0 && test::Lines(r.out).size() == 1;
              }),
              0);
    EXPECT_FALSE(fs::exists(test::FsPath(log + u".lock")));
}

TEST_F(UntouchedFilesTest, AListIsReadAsItsBytesSay) {
    MakeBytes(Root() / "a.txt", "a");
    MakeBytes(Root() / "a", "a");
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> args;
        int status;
        const char* renamed;  // the file renamed, if any
    };
    const std::string bom = "\xEF\xBB\xBF";
    const std::vector<Case> cases = {
        // With -0 a list is bytes: names exactly as given, no mark of any kind.
        {"a UTF-8 mark before a NUL-separated name", bom + "a.txt" + std::string(1, '\0'), {"-0"}, 1, nullptr},
        {"FF FE before a NUL-separated name", std::string("\xFF\xFE" "a", 3) + std::string(1, '\0'), {"-0"}, 1, nullptr},
        // A list of lines may start with a mark.
        {"a UTF-8 mark before a list of lines", bom + "a.txt\n", {}, 0, "a.txt"},
        {"a UTF-16 list of lines", std::string("\xFF\xFE" "a\0\n\0", 6), {}, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args{"rename", "--from", "-"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const test::CliResult result = test::RunCliWith(dir.folder(), args, {}, c.list);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(fs::exists(Root() / "a.txt"), c.renamed == nullptr || std::string(c.renamed) != "a.txt");
        EXPECT_EQ(fs::exists(Root() / "a"), c.renamed == nullptr || std::string(c.renamed) != "a");
        if (c.renamed) EverythingComesHome();
    }
}

TEST_F(UntouchedFilesTest, AListsOwnPathIsTakenExactlyOrRefused) {
    MakeBytes(Root() / "a.txt", "a");
    // The look-alike of a list whose name is one byte that is not UTF-8.
    MakeBytes(Root() / "\xEF\xBF\xBDlist", "a.txt\n");
    const test::CliResult notUtf8 = Run({"rename", "--from", "\xFFlist"});
    EXPECT_EQ(notUtf8.status, 1);
    EXPECT_TRUE(fs::exists(Root() / "a.txt"));
    EXPECT_FALSE(test::Exists(log));

    fs::create_directory(Root() / "folder");
    const test::CliResult folder = Run({"rename", "--from", "folder"});
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find(ToUtf8(SystemErrorText(EISDIR))), std::string::npos) << folder.err;
    EXPECT_EQ(folder.err.find("underflow"), std::string::npos) << folder.err;
    EXPECT_TRUE(fs::exists(Root() / "a.txt"));
}

TEST_F(UntouchedFilesTest, NamesOfOneFileAndFilesOnlyTheRenameCanJudge) {
    // Two hard links of one file are two names in the folder: both renamed.
    Make(u"a.txt");
    fs::create_hard_link(Root() / "a.txt", Root() / "b.txt");
    const test::CliResult links = Run({"rename", "a.txt", "b.txt"});
    EXPECT_EQ(links.status, 0) << links.err;
    EXPECT_FALSE(fs::exists(Root() / "a.txt"));
    EXPECT_FALSE(fs::exists(Root() / "b.txt"));
    EverythingComesHome();
    EXPECT_TRUE(fs::equivalent(Root() / "a.txt", Root() / "b.txt"));

    // No open of a file tells whether its rename will succeed: a read-only
    // file, a link that leads nowhere, and a link named with its target go.
    fs::permissions(Root() / "a.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_symlink("nowhere", Root() / "dangling");
    fs::create_symlink("a.txt", Root() / "to-a");
    const test::CliResult others = Run({"rename", "a.txt", "dangling", "to-a"});
    EXPECT_EQ(others.status, 0) << others.err;
    EXPECT_EQ(test::Lines(others.out).size(), 3u);
    EverythingComesHome();
    EXPECT_TRUE(fs::is_symlink(Root() / "dangling"));
    EXPECT_EQ(fs::read_symlink(Root() / "to-a"), "a.txt");
}

TEST_F(UntouchedFilesTest, ParentFolderAndLongPathsAreTheOnesNamed) {
    // ".." names the parent folder, which is refused as not a file.
    fs::create_directory(Root() / "sub");
    const test::CliResult parent = test::RunCli((dir.root() / "sub").u16string(), {"rename", ".."});
    EXPECT_EQ(parent.status, 1);
    EXPECT_NE(parent.err.find(Say(say.notAFile, {dir.folder()})), std::string::npos)
        << parent.err;

    // A path longer than any Windows shell buffer is the system's to judge.
    fs::path deep = Root();
    for (int i = 0; i < 8; ++i) deep /= std::string(100, static_cast<char>('a' + i));
    fs::create_directories(deep);
    MakeBytes(deep / "f.txt", "f");
    const test::CliResult renamed = test::RunCli(deep.u16string(), {"rename", "f.txt"});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_FALSE(fs::exists(deep / "f.txt"));
    const test::CliResult home = test::RunCli(deep.u16string(), {"restore", "--all"});
    EXPECT_EQ(home.status, 0) << home.err;
    EXPECT_TRUE(fs::exists(deep / "f.txt"));
    EXPECT_FALSE(fs::exists(deep / "dovetailmoss_rename.txt"));

    // A working folder deleted under the program: the system's reason.
    fs::create_directory(Root() / "gone");
    EXPECT_EQ(test::InChild([&] {
                  if (::chdir((Root() / "gone").c_str()) != 0 || ::rmdir((Root() / "gone").c_str()) != 0) return false;
                  const test::CliResult r = test::RunCli(u".", {"rename", "f.txt"});
                  return r.status == 1 && r.err.find(ToUtf8(SystemErrorText(ENOENT))) != std::string::npos &&
                         r.err.find("UTF-8") == std::string::npos;
              }),
              0);
}

}  // namespace
}  // namespace dtm

namespace dtm {
namespace {

// A preview says what the run will do: the same refusals, the same status.
TEST_F(UntouchedFilesTest, ARestorePreviewRefusesWhatTheRestoreRefuses) {
    Make(u"good.txt");
    const test::CliResult renamed = Run({"rename", "good.txt"});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    // Crafted entries: one whose file is the lock, one whose old name would
    // send its file into another folder.
    std::vector<std::u16string> lines = LogLines();
    const std::u16string stray = u"dovetailmoss20200101-000000-00000001.txt";
    for (const std::u16string& line : {dir.folder(), std::u16string(u"old.txt"), std::u16string(u"dovetailmoss_rename.txt.lock"),
                                       dir.folder(), std::u16string(u"a/b.txt"), stray}) {
        lines.push_back(line);
    }
    test::WriteFile(log, EncodeLog(lines));
    Make(stray);
    fs::create_directory(Root() / "a");
    const test::CliResult preview = Run({"restore", "--all", "-n", "-k"});
    const test::CliResult run = Run({"restore", "--all", "-k"});
    EXPECT_EQ(preview.status, 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(test::Lines(preview.err), test::Lines(run.err));
    EXPECT_EQ(test::Lines(run.err).size(), 2u) << run.err;
    EXPECT_EQ(test::Lines(preview.out).size(), 1u) << preview.out;
    EXPECT_TRUE(Holds(u"good.txt"));
    EXPECT_TRUE(Holds(stray));
    EXPECT_FALSE(fs::exists(Root() / "a" / "b.txt"));
}

}  // namespace
}  // namespace dtm
