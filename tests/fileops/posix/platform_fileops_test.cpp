// POSIX details: links, and the read-only case seen by an unprivileged user
// (root opens read-only files for writing regardless).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "fileops/absolute_path.h"
#include "fileops/file_io.h"
#include "fileops/file_lock.h"
#include "fileops/file_presence.h"
#include "fileops/folder_looks.h"
#include "fileops/logged_folder.h"
#include "fileops/shell_operations.h"
#include "fileops/utf.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

// A link is renamed as itself: one to a file counts, and so does one that
// leads nowhere (once renamed, it must still come back); one to a folder does not.
TEST(PosixFileOps, FileExistsTakesLinksAsThemselves) {
    test::TempDir dir;
    test::WriteFile(dir.Path(u"target.txt"), "t");
    fs::create_directory(dir.root() / "folder");
    fs::create_symlink(dir.root() / "target.txt", dir.root() / "to-file");
    fs::create_symlink(dir.root() / "folder", dir.root() / "to-folder");
    fs::create_symlink(dir.root() / "gone", dir.root() / "dangling");
    EXPECT_TRUE(FileExists(dir.Path(u"to-file")));
    EXPECT_FALSE(FileExists(dir.Path(u"to-folder")));
    EXPECT_TRUE(FileExists(dir.Path(u"dangling")));
}

// Looked at one by one or answered from one listing of their folder, the
// paths of a folder are what a look at each says: the same kind, and the
// same identity, by which a rename knows its file. Links, folders and other
// things, names spelt otherwise and files made since the listing are looked
// at on their own.
TEST(PosixFileOps, FolderLooksAnswerAsALookAtEachPathDoes) {
    test::TempDir dir;
    const auto file = [&](int i) { return dir.Path(u"f" + FromUtf8(std::to_string(i)) + u".txt"); };
    for (int i = 0; i < 300; ++i) test::WriteFile(file(i), "x");
    fs::create_directory(dir.root() / "sub");
    fs::create_symlink(dir.root() / "f1.txt", dir.root() / "to-file");
    fs::create_symlink(dir.root() / "sub", dir.root() / "to-folder");
    ASSERT_EQ(::mkfifo((dir.root() / "pipe").c_str(), 0600), 0) << errno;
    FolderLooks looks;
    const auto same = [&](const std::u16string& path) {
        const PathStatus got = looks.StatusOf(path);
        const PathStatus looked = StatusOf(path);
        EXPECT_EQ(got.kind, looked.kind) << ToUtf8(path);
        if (looked.kind != PathKind::kNone) {
            EXPECT_EQ(got.identity, looked.identity) << ToUtf8(path);
        }
    };
    for (int i = 0; i < 300; ++i) same(file(i));
    if (looks.FoldersListed() == 0) GTEST_SKIP() << "the temporary folder's file system is not one that is listed";
    test::WriteFile(dir.Path(u"made-since.txt"), "x");
    for (int i = 299; i >= 0; --i) same(file(i));
    for (const char16_t* name : {u"sub", u"to-file", u"to-folder", u"pipe", u"missing.txt", u"F1.TXT", u"made-since.txt"}) {
        same(dir.Path(name));
    }
    EXPECT_EQ(looks.FoldersListed(), 1);
}

// A path longer than the room a call keeps on the stack for its bytes is
// looked at and renamed in as any other: the bytes go to the heap.
TEST(PosixFileOps, APathOfThousandsOfUnitsIsLookedAtAndRenamedIn) {
    test::TempDir dir;
    std::u16string folder = dir.folder();
    // Some of it takes three bytes a unit, all of it well under the system's limit.
    while (folder.size() < 1500) folder += std::u16string(180, u'd') + std::u16string(20, u'\u5831') + u"/";
    fs::create_directories(test::FsPath(folder));
    const std::u16string from = folder + u"a.txt";
    const std::u16string to = folder + u"b.txt";
    test::WriteFile(from, "a");
    EXPECT_EQ(FileIsPresent(from), 0);
    EXPECT_EQ(FileIsPresent(to), 1);
    EXPECT_EQ(StatusOf(from).kind, PathKind::kFile);
    EXPECT_EQ(StatusOf(folder + u"nothing.txt").kind, PathKind::kNone);

    PathPair pair(from, to);
    const std::optional<FileIdentity> seen = IdentityOf(from);
    ASSERT_TRUE(seen);
    pair.Expect(*seen);
    HeldFolder held;
    const FileAnswer renamed = ShellRenameAnswer(pair, held);
    EXPECT_EQ(renamed.answer, 0) << renamed.failure.code();
    EXPECT_EQ(FileIsPresent(to, held), 0);
    EXPECT_EQ(FileIsPresent(from, held), 1);
    EXPECT_EQ(test::ReadFile(to), "a");
}

// Paths taken many at once resolve each folder once, and give what each
// taken alone gives: through links, dots, missing folders, and the
// absolute and relative spellings of one folder mixed.
TEST(PosixFileOps, HandedPathResolverResolvesEachPathAsResolveHandedPathDoes) {
    test::TempDir dir;
    fs::create_directories(dir.root() / "one" / "two");
    fs::create_directory_symlink(dir.root() / "one" / "two", dir.root() / "link");
    test::WriteFile(dir.Path(u"one/two/f.txt"), "f");
    const fs::path was = fs::current_path();
    fs::current_path(dir.root());
    const std::u16string root = dir.folder();
    const std::u16string cases[] = {
        u"one/two/f.txt", u"link/f.txt",   u"./one/../link/g.txt", u"f.txt",    u"missing/f.txt",
        u"link/..",       u"one/two/.",    u"one/two/",            u"link/f.txt", root + u"link/f.txt",
        u"link/a\b.txt", u"one/two/x.txt", u"one/two/y.txt", u"link/y.txt"};
    HandedPathResolver resolver;
    for (const std::u16string& given : cases) {
        EXPECT_EQ(resolver.Resolve(given), ResolveHandedPath(given)) << ToUtf8(given);
    }
    fs::current_path(was);
}

// No open tells whether a rename will succeed here (no share modes; a
// read-only file, or one this user cannot open, is renamed as mv renames it):
// the probe passes every path and the rename says why it failed.
TEST(PosixFileOps, IsLockedOpensNothingAndLeavesTheVerdictToTheRename) {
    test::TempDir dir;
    const auto file = dir.Path(u"readonly.txt");
    test::WriteFile(file, "r");
    fs::permissions(test::FsPath(file), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir.root(), fs::perms::all);

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // As root, become nobody first; an ordinary user tests as itself.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        ::_exit(IsLocked(file) == 0 && IsLocked(dir.Path(u"missing")) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PosixFileOps, AFolderTheWindowLoggedUnderWineIsFollowedOnlyOnDriveZ) {
    struct Case {
        std::u16string logged;
        std::optional<std::u16string> reached;
    };
    const Case cases[] = {
        {u"/home/me/写真/", u"/home/me/写真/"},
        {u"", u""},
        {u"Z:\\home\\me\\写真\\", u"/home/me/写真/"},
        {u"z:\\", u"/"},
        {u"Z:\\a:b\\", u"/a:b/"},
        {u"C:\\users\\me\\", std::nullopt},
        {u"\\\\server\\share\\", std::nullopt},
        {u"Z:", std::nullopt},
        {u"relative\\", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.logged));
        EXPECT_EQ(ReachableFolder(c.logged), c.reached);
    }
}

// The program's own files written in place or replaced are refused when
// they belong to another user, whom the refusal names; a missing one is
// none of another user's.
TEST(PosixFileOps, AnotherUsersFileIsNotWrittenLockedOrReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to user nobody";
    test::TempDir dir;
    const std::u16string path = dir.Path(u"theirs");
    test::WriteFile(path, "their bytes");
    ASSERT_EQ(::chown(test::FsPath(path).c_str(), 65534, 65534), 0);
    const auto refused = [&](const FileError& error) {
        return error.refusal() == OwnRefusal::kAnotherUsersFile && error.owner() == u"nobody" && error.path() == path;
    };
    AppendingFile appending;
    EXPECT_TRUE(refused(appending.Open(path)));
    FileLock lock;
    EXPECT_TRUE(refused(lock.Acquire(path).error));
    EXPECT_TRUE(refused(ReplaceFileContent(path, [](const PieceWriter& write) { return write("mine"); })));
    EXPECT_TRUE(refused(CheckNotAnotherUsers(path, FileOperation::kOpen)));
    EXPECT_FALSE(CheckNotAnotherUsers(dir.Path(u"missing"), FileOperation::kOpen));
    EXPECT_EQ(test::ReadFile(path), "their bytes");
}

}  // namespace
}  // namespace dtm
