// Names and files that a shared POSIX folder can hold and that must not cost
// the user an old name: line breaks, '\' and ':', the program's own files,
// links and pipes in their place, folders whose names are not UTF-8.
// After each case every file is under its old name or under a new name the
// log maps back to it, and nothing else in the folder moved.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "cli_fixture.h"
#include "in_child.h"
#include "fileops/system_error_text.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

class HostileNamesTest : public test::CliFixture {
protected:
    // Every plain file and link under the folder, by path, with its content
    // (a link's target for a link).
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(dir.root())) {
            const std::string relative = fs::relative(e.path(), dir.root()).string();
            if (relative == "dovetailmoss_rename.txt.lock") continue;  // stays once made
            if (e.is_symlink()) {
                all[relative] = "-> " + fs::read_symlink(e.path()).string();
            } else if (e.is_regular_file()) {
                std::ifstream in(e.path(), std::ios::binary);
                all[relative] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return all;
    }
    void MakeBytes(const fs::path& path, const std::string& content) const { std::ofstream(path) << content; }
    // restore --all brings every logged file home and empties the log.
    void EverythingComesHome() const {
        const test::CliResult all = Run({"restore", "--all"});
        EXPECT_EQ(all.status, 0) << all.err;
        EXPECT_FALSE(test::Exists(log));
    }
};

TEST_F(HostileNamesTest, LineBreaksInANameOrAFolderAreRefusedBeforeAnythingIsRenamed) {
    // The folder would inject an entry that sends another file to a name of
    // the attacker's choosing.
    const std::string injecting = "a\r\nb\r\nc\r\n" + dir.root().string() + "/victim/\r\nhijacked.conf\r\nprecious.conf\r\nz";
    fs::create_directory(dir.root() / "victim");
    MakeBytes(dir.root() / "victim" / "precious.conf", "precious");
    fs::create_directories(dir.root() / injecting);
    MakeBytes(dir.root() / injecting / "f.txt", "f");
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"LF in the name", "a\nb.txt"},
        {"CR in the name", "a\rb.txt"},
        {"CR LF in the folder", injecting + "/f.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!fs::exists(dir.root() / c.path)) MakeBytes(dir.root() / c.path, "x");
        Make(u"plain.txt");
        const auto before = Snapshot();
        const test::CliResult result = Run({"rename", c.path, "plain.txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(Say({NoticeKind::kNameNotLoggable, FromUtf8(dir.root().string() + "/" + c.path)})),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(Snapshot(), before);
        EXPECT_FALSE(test::Exists(log));
    }
    EXPECT_EQ(Run({"restore", "--all"}).status, 0);
    EXPECT_TRUE(fs::exists(dir.root() / "victim" / "precious.conf"));
    EXPECT_FALSE(fs::exists(dir.root() / "victim" / "hijacked.conf"));
}

TEST_F(HostileNamesTest, BackslashesAndColonsAreOrdinaryCharactersAndComeBack) {
    for (const char16_t* name : {u"meeting 10:30.txt", u"a\\b.txt", u"C:x.txt"}) {
        SCOPED_TRACE(ToUtf8(name));
        Make(name);
        const test::CliResult renamed = Run({"rename", ToUtf8(name)});
        ASSERT_EQ(renamed.status, 0) << renamed.err;
        EXPECT_FALSE(test::Exists(dir.Path(name)));
        EverythingComesHome();
        EXPECT_TRUE(Holds(name));
    }
}

TEST_F(HostileNamesTest, TheProgramsOwnFilesAreNeverRenamed) {
    Make(u"first.txt");
    ASSERT_EQ(Run({"rename", "first.txt"}).status, 0);
    fs::create_directory(dir.root() / "sub");
    // (A hard link to the log makes the log itself refused: see
    // UntouchedFilesTest.ALogOrLockWithAnotherNameIsRefusedBeforeAnythingIsRenamed.)
    MakeBytes(dir.root() / "dovetailmoss_rename.damaged-20261215-093000-00001000.txt", "kept bytes");
    const std::string absolute = dir.root().string() + "/dovetailmoss_rename.txt";
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"the log", "dovetailmoss_rename.txt"},
        {"the log by its full path", absolute},
        {"the log through ..", "sub/../dovetailmoss_rename.txt"},
        {"the lock", "dovetailmoss_rename.txt.lock"},
        {"a damaged log's copy", "dovetailmoss_rename.damaged-20261215-093000-00001000.txt"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string plain = u"plain" + std::u16string(1, static_cast<char16_t>(u'0' + n++)) + u".txt";
        Make(plain);
        const test::CliResult result = Run({"rename", ToUtf8(plain), c.path});
        EXPECT_EQ(result.status, 1);
        const std::string own = Say({NoticeKind::kOwnFile, u"\x1F"});
        EXPECT_NE(result.err.find(own.substr(own.find('\x1F') + 1)), std::string::npos) << result.err;
        // plain.txt, before it, was renamed; the own file kept its name.
        EXPECT_EQ(test::Lines(result.out).size(), 1u);
        EXPECT_TRUE(fs::exists(dir.root() / c.path));
        EXPECT_EQ(test::ReadFile(dir.Path(u"dovetailmoss_rename.damaged-20261215-093000-00001000.txt")), "kept bytes");
    }
    EverythingComesHome();
    EXPECT_TRUE(Holds(u"first.txt"));
    EXPECT_TRUE(Holds(u"plain0.txt"));
    EXPECT_TRUE(Holds(u"plain4.txt"));
}

TEST_F(HostileNamesTest, LinksPipesAndFoldersInPlaceOfTheLogOrTheLockAreRefusedAtOnce) {
    fs::create_directory(dir.root() / "other");
    MakeBytes(dir.root() / "other" / "victim.txt", "another user's file");
    const fs::path logPath = dir.root() / "dovetailmoss_rename.txt";
    const fs::path lockPath = dir.root() / "dovetailmoss_rename.txt.lock";
    const struct {
        const char* what;
        fs::path at;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a lock that links to another file", lockPath,
         [&](const fs::path& p) { fs::create_symlink(dir.root() / "other" / "victim.txt", p); }},
        {"a log that links to another file", logPath,
         [&](const fs::path& p) { fs::create_symlink(dir.root() / "other" / "victim.txt", p); }},
        {"a log that links nowhere", logPath,
         [&](const fs::path& p) { fs::create_symlink(dir.root() / "other" / "made.txt", p); }},
        {"a log that is a pipe", logPath, [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a lock that is a pipe", lockPath, [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(lockPath);
        c.make(c.at);
        Make(u"plain.txt");
        const test::CliResult result = Run({"rename", "plain.txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(ToUtf8(say.notices.notARegularFile)), std::string::npos) << result.err;
        EXPECT_TRUE(Holds(u"plain.txt"));
        EXPECT_EQ(test::ReadFile(dir.Path(u"other/victim.txt")), "another user's file");
        EXPECT_FALSE(fs::exists(dir.root() / "other" / "made.txt"));
        fs::remove(c.at);
    }
}

TEST_F(HostileNamesTest, OnlyTheProgramsOwnLeftoverIsRemovedAndALinkThereIsNotFollowed) {
    Make(u"a.txt");
    Make(u"b.txt");
    ASSERT_EQ(Run({"rename", "a.txt", "b.txt"}).status, 0);
    // A rewrite killed before it replaced the log, a link planted under a
    // name of the same form, and users' files that only look alike.
    MakeBytes(dir.root() / "dovetailmoss_rename.txt.00000000deadbeef.tmp", "half a log");
    MakeBytes(dir.root() / "victim.txt", "victim");
    fs::create_symlink(dir.root() / "victim.txt", dir.root() / "dovetailmoss_rename.txt.0123456789abcdef.tmp");
    const std::vector<std::string> usersFiles = {
        "dovetailmoss_rename.txt.my notes.tmp", "dovetailmoss_rename.txt.4242.tmp",
        "dovetailmoss_rename.txt.0123456789ABCDEF.tmp", "dovetailmoss_rename.txt.0123456789abcdef0.tmp",
        "dovetailmoss_rename.txt.0123456789abcdef.tmp~"};
    for (const auto& name : usersFiles) MakeBytes(dir.root() / name, "the user's " + name);
    const auto pairs = test::Lines(Run({"list"}).out);
    ASSERT_EQ(pairs.size(), 2u);
    const test::CliResult restored = Run({"restore", test::Fields(pairs[0])[2]});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_FALSE(fs::exists(dir.root() / "dovetailmoss_rename.txt.00000000deadbeef.tmp"));
    EXPECT_FALSE(fs::is_symlink(dir.root() / "dovetailmoss_rename.txt.0123456789abcdef.tmp"));
    EXPECT_EQ(test::ReadFile(dir.Path(u"victim.txt")), "victim");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.root() / "dovetailmoss_rename.txt")));
    for (const auto& name : usersFiles) {
        EXPECT_EQ(test::ReadFile(dir.Path(FromUtf8(name))), "the user's " + name) << name;
    }
    // Handed in, such a file is the user's to rename like any other.
    const test::CliResult named = Run({"rename", usersFiles[0]});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_FALSE(fs::exists(dir.root() / usersFiles[0]));
    EverythingComesHome();
    EXPECT_EQ(test::ReadFile(dir.Path(FromUtf8(usersFiles[0]))), "the user's " + usersFiles[0]);
}

TEST_F(HostileNamesTest, ALinkIsRenamedAsItselfAndComesBackWhenItLeadsNowhere) {
    MakeBytes(dir.root() / "target.txt", "t");
    fs::create_symlink("target.txt", dir.root() / "shortcut.txt");
    const test::CliResult renamed = Run({"rename", "shortcut.txt"});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    EXPECT_EQ(test::ReadFile(dir.Path(u"target.txt")), "t");
    fs::remove(dir.root() / "target.txt");
    EverythingComesHome();
    EXPECT_TRUE(fs::is_symlink(dir.root() / "shortcut.txt"));
    EXPECT_EQ(fs::read_symlink(dir.root() / "shortcut.txt"), "target.txt");
}

TEST_F(HostileNamesTest, AWorkingFolderWhoseNameIsNotUtf8NeverReachesItsLookAlike) {
    // U+FFFD spelt in UTF-8 beside a folder whose name is one byte that is not.
    const fs::path bad = dir.root() / "\xFF";
    const fs::path lookAlike = dir.root() / "\xEF\xBF\xBD";
    fs::create_directory(bad);
    fs::create_directory(lookAlike);
    MakeBytes(bad / "f.txt", "mine");
    MakeBytes(lookAlike / "f.txt", "the look-alike's");
    fs::create_directory_symlink(bad, dir.root() / "way-in");
    const test::CliResult result = test::RunCli(dir.Path(u"way-in"), {"rename", "f.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::Lines(result.err), std::vector<std::string>{"dovetailmoss-cli: " + Say(say.folderNotUtf8, {u"f.txt"})});
    EXPECT_TRUE(fs::exists(bad / "f.txt"));
    EXPECT_TRUE(fs::exists(lookAlike / "f.txt"));
    EXPECT_FALSE(fs::exists(bad / "dovetailmoss_rename.txt"));
    EXPECT_FALSE(fs::exists(lookAlike / "dovetailmoss_rename.txt"));
}

TEST_F(HostileNamesTest, TheConsoleProgramSaysWhyAFileWasRefused) {
    Make(u"twice.txt");
    const test::CliResult twice = Run({"rename", "twice.txt", "./twice.txt"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(test::Lines(twice.err), std::vector<std::string>{"dovetailmoss-cli: " + Say(say.namedTwice, {dir.Path(u"twice.txt")})});
    EXPECT_EQ(test::Lines(twice.out).size(), 1u);
    EverythingComesHome();
    EXPECT_TRUE(Holds(u"twice.txt"));

    // A file in a folder an unprivileged user may not change: the rename
    // fails, and the system says why, not "locked".
    if (::geteuid() == 0) {
        fs::create_directory(dir.root() / "closed");
        test::WriteFile(dir.Path(u"closed/readonly.txt"), "r");
        fs::permissions(dir.root() / "closed", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
        fs::permissions(dir.root(), fs::perms::all);
        // Root's lock is not that user's to use: the user makes one of its own.
        fs::remove(test::FsPath(log + u".lock"));
        EXPECT_EQ(test::AsNobody([&] {
                      const test::CliResult r = Run({"rename", "closed/readonly.txt"});
                      return r.status == 1 && r.err.find(ToUtf8(SystemErrorText(EACCES))) != std::string::npos &&
                             r.err.find(Say(cli::Texts().notices.fileLocked, {})) == std::string::npos;
                  }),
                  0);
    }
}

}  // namespace
}  // namespace dtm
