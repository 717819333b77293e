// What only POSIX systems have: names that are bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <string>

#include "cli/texts.h"
#include "cli_fixture.h"
#include "core/log_format.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

// Each test runs the console program in the fixture's folder, then checks its exit status, its
// output, the files on disk and the log. The log is compared as lines, three to an entry: folder,
// old name, new name, so a count of 3 means one file renamed.
class PosixCliTest : public test::CliFixture {};

TEST_F(PosixCliTest, ANameThatIsNotUtf8IsRefusedAndLeftAlone) {
    // E9 opens a three-byte UTF-8 sequence and the dot after it cannot continue one, so the name
    // is not valid UTF-8.
    const std::string bad = "caf\xE9.txt";  // Latin-1, as an old archive might hold it
    std::filesystem::path badPath = dir.root() / bad;
    std::ofstream(badPath) << "bytes";
    Make(u"good.txt");
    Make(u"after.txt");

    // Without -k the run stops at the refused name: good.txt before it is renamed, after.txt
    // behind it stays.
    const test::CliResult result = Run({"rename", "good.txt", bad, "after.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::Lines(result.out).size(), 1u);
    EXPECT_EQ(test::Lines(result.err),
              std::vector<std::string>{"dovetailmoss-cli: " + Say(say.notUtf8, {u"caf\uFFFD.txt"})});
    EXPECT_TRUE(std::filesystem::exists(badPath));
    EXPECT_FALSE(test::Exists(dir.Path(u"good.txt")));
    EXPECT_TRUE(Holds(u"after.txt"));
    EXPECT_EQ(LogLines().size(), 3u);

    // Never in the log, so a restore cannot take it either.
    const test::CliResult restore = Run({"restore", bad});
    EXPECT_EQ(restore.status, 1);
    EXPECT_TRUE(std::filesystem::exists(badPath));
}

TEST_F(PosixCliTest, AFileInAFolderWhoseNameIsNotUtf8IsRefusedAndLeftAlone) {
    // Reached through a link with a UTF-8 name: the real folder is what the log would record.
    const std::filesystem::path folder = dir.root() / "caf\xE9";
    std::filesystem::create_directory(folder);
    std::ofstream(folder / "ok.txt") << "bytes";
    std::filesystem::create_directory_symlink(folder, dir.root() / "link");

    const test::CliResult result = Run({"rename", "link/ok.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    // The message names the file by the path it was given, since the real folder has no UTF-8
    // form.
    EXPECT_EQ(test::Lines(result.err),
              std::vector<std::string>{"dovetailmoss-cli: " + Say(say.folderNotUtf8, {u"link/ok.txt"})});
    EXPECT_TRUE(std::filesystem::exists(folder / "ok.txt"));
    EXPECT_FALSE(test::Exists(log));
}

TEST_F(PosixCliTest, FoldersEndWithASlashAndDotsInThePathAreResolved) {
    std::filesystem::create_directories(dir.root() / "one" / "two");
    Make(u"one/two/f.txt");
    const test::CliResult result = Run({"rename", "./one/../one/two/./f.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto fields = test::Fields(test::Lines(result.out).at(0));
    EXPECT_EQ(fields.at(0), PathOf(u"one/two/f.txt"));
    const auto lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    // The folder keeps its closing slash, so folder and name joined as they stand give the full
    // path.
    EXPECT_EQ(lines[0], dir.Path(u"one/two/"));
    EXPECT_EQ(lines[1], u"f.txt");
}

TEST_F(PosixCliTest, ItSpeaksJapaneseWhereTheLocaleIsJapaneseAndEnglishElsewhere) {
    // LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty variable counts as unset, so
    // the rows empty the higher ones to let a lower one decide. In the third row the locale's
    // encoding is eucJP, yet the expected text is still UTF-8: only the language is taken from it.
    const struct {
        std::vector<std::string> environment;
        const cli::CliTexts& texts;
    } cases[] = {
        {{"LC_ALL=ja_JP.UTF-8"}, cli::JapaneseTexts()},
        {{"LC_ALL=", "LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"}, cli::JapaneseTexts()},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.eucJP"}, cli::JapaneseTexts()},
        {{"LC_ALL=C"}, cli::EnglishTexts()},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, cli::EnglishTexts()},
        {{"LC_ALL=", "LC_MESSAGES=", "LANG="}, cli::EnglishTexts()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.back());
        const test::CliResult help = test::RunCliWith(dir.folder(), {"--help"}, c.environment, {});
        EXPECT_EQ(test::Lines(help.out), test::Lines(ToUtf8(c.texts.usage)));
        // This is no command of the program, so the error output has to end with the hint, in the
        // same language as the help.
        const test::CliResult wrong = test::RunCliWith(dir.folder(), {"frobnicate"}, c.environment, {});
        EXPECT_EQ(test::Lines(wrong.err).back(), ToUtf8(c.texts.tryHelp));
    }
}

TEST_F(PosixCliTest, NamesFromAPipeMayHoldLineBreaksWhenNulSeparatesThem) {
    // find . -print0 | dovetailmoss-cli rename -0 --from -
    Make(u"with space.pdf");
    Make(u"b.pdf");
    std::ofstream(dir.root() / "line\nbreak.pdf") << "x";
    // Each NUL is appended as a char, because a string built from a literal ends at the first NUL
    // in it.
    const std::string input = std::string("./with space.pdf") + '\0' + "./b.pdf" + '\0';
    const test::CliResult result = test::RunCliWith(dir.folder(), {"rename", "-0", "--from", "-"}, {}, input);
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string& out = result.out;
    // With -0 the output is NUL-separated too: two for each of the two files renamed, 2 * 2 = 4.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\0'), 4);
    EXPECT_FALSE(test::Exists(dir.Path(u"with space.pdf")));
    EXPECT_FALSE(test::Exists(dir.Path(u"b.pdf")));
    // A name with a line break, NUL-separated, reaches the refusal whole.
    const test::CliResult refused =
        test::RunCliWith(dir.folder(), {"rename", "-0", "--from", "-"}, {}, std::string("line\nbreak.pdf") + '\0');
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.root() / "line\nbreak.pdf"));
}

// Output to a file is held and written in large pieces: every line of a
// pass longer than one piece still arrives, whole and in order.
TEST_F(PosixCliTest, EveryResultLineOfALongPassReachesAFileAndEachFileComesBack) {
    constexpr int kFiles = 1200;
    std::string list;
    for (int i = 0; i < kFiles; ++i) {
        // Counting from 10000 keeps the number at five digits, 10000 to 11199. A name takes 9 + 1
        // + 5 + 4 = 19 bytes in UTF-8, so the 1200 old names alone come to 22800 bytes of output.
        const std::u16string name = u"報告書_" + FromUtf8(std::to_string(10000 + i)) + u".txt";
        Make(name);
        list += ToUtf8(name) + "\n";
    }
    // One name that does not exist, at the end: it gives the run status 1 and a single error line,
    // but no result line.
    list += "missing.txt\n";
    const test::CliResult result = test::RunCliWith(dir.folder(), {"rename", "-k", "--from", "-"}, {}, list);
    EXPECT_EQ(result.status, 1);
    const auto lines = test::Lines(result.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i) {
        const auto fields = test::Fields(lines[static_cast<std::size_t>(i)]);
        EXPECT_EQ(fields.at(0), PathOf(u"報告書_" + FromUtf8(std::to_string(10000 + i)) + u".txt"));
    }
    EXPECT_EQ(test::Lines(result.err).size(), 1u);

    // So many files of one folder are taken from one listing of it: each
    // still comes home.
    const test::CliResult restored = Run({"restore", "--all"});
    EXPECT_EQ(restored.status, 0) << restored.err;
    for (int i = 0; i < kFiles; ++i) EXPECT_TRUE(Holds(u"報告書_" + FromUtf8(std::to_string(10000 + i)) + u".txt")) << i;
    EXPECT_FALSE(test::Exists(log));
}

// The window under Wine logs Windows paths: those on Wine's drive Z: are
// this system's, those on another drive cannot be followed from here.
TEST_F(PosixCliTest, EntriesOfTheWindowUnderWineAreFollowedOnDriveZOnly) {
    // The folder as Wine would write it: a path that begins /tmp/t becomes Z:\tmp\t.
    std::u16string onZ = u"Z:" + dir.folder();
    std::replace(onZ.begin(), onZ.end(), u'/', u'\\');
    const std::u16string onC = u"C:\\users\\me\\";
    test::WriteFile(log, EncodeLog({onZ, u"z.txt", u"dovetailmoss-z.txt", onC, u"c.txt", u"dovetailmoss-c.txt"}));
    Make(u"dovetailmoss-z.txt");
    // A file of this name is here too, but its entry names a folder on C:, so it must not be taken
    // for the logged one.
    Make(u"dovetailmoss-c.txt");

    const test::CliResult listed = Run({"list"});
    const auto rows = test::Lines(listed.out);
    ASSERT_EQ(rows.size(), 2u) << listed.err;
    EXPECT_EQ(test::Fields(rows[0]).back(), "present");
    EXPECT_EQ(test::Fields(rows[1]).back(), "unreachable");

    // Neither known to be gone, so neither forgotten.
    const test::CliResult forgot = Run({"forget", "--missing"});
    EXPECT_EQ(forgot.out, "");
    // Run without --force: an entry whose folder cannot be reached is not dropped from the log
    // just because it is named.
    const test::CliResult forced = Run({"forget", "dovetailmoss-c.txt"});
    EXPECT_EQ(forced.status, 1);

    const std::string cannot =
        "dovetailmoss-cli: " + Say({NoticeKind::kFolderNotReachable, onC + u"dovetailmoss-c.txt", onC});
    const test::CliResult restored = Run({"restore", "--all"});
    EXPECT_EQ(restored.status, 1);
    EXPECT_EQ(test::Lines(restored.err), std::vector<std::string>{cannot});
    EXPECT_EQ(test::Lines(forced.err), std::vector<std::string>{cannot});
    EXPECT_FALSE(test::Exists(dir.Path(u"dovetailmoss-z.txt")));
    // The content is the name the file was made under, which shows that z.txt is that same file
    // moved back.
    EXPECT_EQ(test::ReadFile(dir.Path(u"z.txt")), "dovetailmoss-z.txt");
    EXPECT_TRUE(test::Exists(dir.Path(u"dovetailmoss-c.txt")));
    EXPECT_EQ(LogLines(), (std::vector<std::u16string>{onC, u"c.txt", u"dovetailmoss-c.txt"}));
}

}  // namespace
}  // namespace dtm
