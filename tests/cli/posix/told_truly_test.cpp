// What the program says where the system refuses it: output that cannot be
// written, a log read only in part, a full disk.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "core/log_format.h"
#include "fileops/system_error_text.h"
#include "support/bytes.h"

namespace dtm {
namespace {

class ToldTrulyTest : public test::CliFixture {
protected:
    // The program run by the shell in folder, its arguments after it, with
    // redirections of the shell's (">/dev/full").
    static test::CliResult RunRedirected(const test::TempDir& folder, const std::string& args,
                                         const std::string& redirections) {
        return test::RunProgram(folder.folder(), {"sh", "-c", "exec \"$0\" " + args + " " + redirections,
                                                  ToUtf8(test::BuiltCli())});
    }
};

// Output lost is a failure: said on standard error where that still takes
// it, exit status 1 either way, and the work done is in the log.
TEST_F(ToldTrulyTest, OutputThatCannotBeWrittenEndsWithAWriteErrorAfterTheWork) {
    const std::string writeError = "dovetailmoss-cli: " + Say(say.writeError, {SystemErrorText(ENOSPC)});
    const struct {
        const char* args;
        const char* redirections;
        std::vector<std::string> err;  // what standard error holds, when it is the test's file
        std::size_t entriesAfter;
    } cases[] = {
        {"rename a.txt b.txt", ">/dev/full", {writeError}, 3},
        {"rename --json a.txt b.txt", ">/dev/full", {writeError}, 3},
        {"rename -0 a.txt b.txt", ">/dev/full", {writeError}, 3},
        {"list", ">/dev/full", {writeError}, 1},
        {"list --json", ">/dev/full", {writeError}, 1},
        {"restore -n \"$(cat new)\"", ">/dev/full", {writeError}, 1},
        {"forget --force \"$(cat new)\"", ">/dev/full", {writeError}, 0},
        {"--help", ">/dev/full", {writeError}, 1},
        // Standard error itself refuses too: the status alone tells.
        {"rename a.txt b.txt", ">/dev/full 2>/dev/full", {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.redirections);
        const test::TempDir folder;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) test::WriteFile(folder.Path(FromUtf8(name)), name);
        // One entry before, for list, restore and forget.
        const test::CliResult first = test::RunCli(folder.folder(), {"rename", "c.txt"});
        ASSERT_EQ(first.status, 0) << first.err;
        test::WriteFile(folder.Path(u"new"), test::Fields(test::Lines(first.out).at(0)).at(1));

        const test::CliResult result = RunRedirected(folder, c.args, c.redirections);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(test::Lines(result.err), c.err);
        const std::u16string logPath = folder.Path(kRenameLogFileName);
        const std::size_t lines = test::Exists(logPath) ? DecodeLog(test::ReadFile(logPath)).size() : 0;
        EXPECT_EQ(lines, 3 * c.entriesAfter);
    }
}

// A log damaged past its first entries is listed as far as it could be
// read, and said to be so, with the number of entries shown; no file is made.
TEST_F(ToldTrulyTest, AListOfALogReadOnlyInPartSaysSoAndHowManyItShows) {
    std::vector<std::u16string> lines;
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt", u"d.txt", u"e.txt"}) {
        lines.insert(lines.end(), {dir.folder(), name, u"dovetailmoss-" + std::u16string(name)});
    }
    Make(u"dovetailmoss-a.txt");
    std::string bytes = EncodeLog(lines);
    // A U+0000 inside the fifth entry's old name: nothing from there on can be read.
    bytes.insert(bytes.find(test::Utf16Le(u"e.txt")) + 2, std::string(2, '\0'));
    test::WriteFile(log, bytes);

    const struct {
        std::vector<std::string> args;
        std::size_t shown;
    } cases[] = {{{"list"}, 4}, {{"list", "--json"}, 4}, {{"list", "--missing"}, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const test::CliResult result = Run(c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(test::Lines(result.out).size(), c.shown);
        EXPECT_EQ(test::Lines(result.err),
                  std::vector<std::string>{"dovetailmoss-cli: " +
                                           Say(say.logReadInPart, {log, FromUtf8(std::to_string(c.shown))})});
    }
    EXPECT_EQ(test::ReadFile(log), bytes);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root())) ++files;
    EXPECT_EQ(files, 2u);  // the log and dovetailmoss-a.txt
}

// A full disk, made by a file-size limit of 512 bytes a file (0 for the
// lock's few bytes): the log and the lock are there, so it is a write to
// them that fails, and that is what the message says.
TEST_F(ToldTrulyTest, OnAFullDiskALogOrLockThatIsThereCannotBeWritten) {
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt", u"d.txt", u"e.txt", u"f.txt"}) Make(name);
    const test::CliResult first = Run({"rename", "a.txt", "b.txt", "c.txt", "d.txt", "e.txt"});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_GT(test::ReadFile(log).size(), 512u);
    const std::string restorable = test::Fields(test::Lines(first.out).at(0)).at(1);
    const struct {
        const char* blocks;  // of 512 bytes
        std::vector<std::string> args;
        std::u16string file;
    } cases[] = {
        {"0", {"rename", "f.txt"}, log + u".lock"},
        {"1", {"rename", "f.txt"}, log},
        {"1", {"restore", restorable}, log},
        {"1", {"forget", "--force", restorable}, log},
    };
    const std::string before = test::ReadFile(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.blocks) + " " + c.args.front());
        // The limit is the program's alone: its messages go through a pipe.
        std::vector<std::string> strings{"sh", "-c",
                                         std::string("trap '' XFSZ; { ulimit -f ") + c.blocks +
                                             "; \"$0\" \"$@\"; echo \"exit $?\"; } 2>&1 | cat",
                                         ToUtf8(test::BuiltCli())};
        strings.insert(strings.end(), c.args.begin(), c.args.end());
        const test::CliResult result = test::RunProgram(dir.folder(), strings);
        EXPECT_EQ(test::Lines(result.out),
                  (std::vector<std::string>{"dovetailmoss-cli: " + Say({NoticeKind::kCannotWriteFile, c.file, {}, EFBIG}),
                                            "exit 1"}));
        EXPECT_EQ(test::ReadFile(log), before);
        EXPECT_TRUE(Holds(u"f.txt"));
    }
}

}  // namespace
}  // namespace dtm
