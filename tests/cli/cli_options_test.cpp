// What scripts ask of the console program: a preview, lists of files, going
// on past a failure, output that any name leaves whole, stale entries
// dropped, chains of renames unwound, and the user's language.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli/file_list.h"
#include "cli/output.h"
#include "cli_fixture.h"
#include "fileops/path_rules.h"
#include "fileops/system_error_text.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;
using test::Fields;
using test::Lines;

// Runs the console program in a fresh temporary folder and compares its exit status, output, files
// and log with what a script would rely on. The helpers turn results into values for the next
// step: Listing snapshots the folder so that two moments can be compared, and NewPaths takes the
// paths one run printed so that a later run can be given them. Language is process-wide state,
// chosen again whenever the fixture is built and put back by the test that switches it.
class CliOptionsTest : public test::CliFixture {
protected:
    // Every entry of the folder with its size and time, the log and the lock included.
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Listing() const {
        // Keyed by path, so two snapshots compare equal whatever order the directory iterator
        // visits the entries in.
        std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> all;
        for (const auto& e : fs::recursive_directory_iterator(dir.root())) {
            // Only a regular file is asked for its size; a folder counts as 0. The write time
            // catches a file rewritten at the same length.
            all[e.path().string()] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
        }
        return all;
    }
    // The new paths a rename printed.
    std::vector<std::string> NewPaths(const test::CliResult& result) const {
        // The new path is the last tab-separated field. It is still in its escaped form, which is
        // the path itself as long as that holds no tab, line break or, where it is not the
        // separator, backslash.
        std::vector<std::string> paths;
        for (const auto& line : Lines(result.out)) paths.push_back(Fields(line).back());
        return paths;
    }
};

TEST_F(CliOptionsTest, EveryTextIsThereInBothLanguagesWithTheSamePlaceholders) {
    // Counts placeholders by stepping past each match: in "%s: %s" it finds 0, resumes at 2, finds
    // 4 and returns 2. Only the number is compared, so the languages may order their words
    // differently.
    const auto holes = [](std::u16string_view text) {
        int n = 0;
        for (std::size_t at = text.find(u"%s"); at != std::u16string_view::npos; at = text.find(u"%s", at + 2)) ++n;
        return n;
    };
    const auto& ja = cli::JapaneseTexts();
    const auto& en = cli::EnglishTexts();
    // Pointers to members let one list read the same field from both languages. Nothing ties the
    // list to the struct, so a text added there is checked only once it is added here too.
    const std::u16string_view cli::CliTexts::*fields[] = {
        &cli::CliTexts::usage, &cli::CliTexts::tryHelp, &cli::CliTexts::noCommand, &cli::CliTexts::unknownCommand,
        &cli::CliTexts::unknownOption, &cli::CliTexts::optionNeedsFile, &cli::CliTexts::nullWithJson,
        &cli::CliTexts::noFiles, &cli::CliTexts::allWithFiles, &cli::CliTexts::missingWithNames,
        &cli::CliTexts::fromWithFiles, &cli::CliTexts::noArguments, &cli::CliTexts::noSuchFile,
        &cli::CliTexts::notAFile, &cli::CliTexts::namedTwice, &cli::CliTexts::notUtf8, &cli::CliTexts::folderNotUtf8,
        &cli::CliTexts::nameNotTakenAsWritten, &cli::CliTexts::deviceName, &cli::CliTexts::cannotReadList, &cli::CliTexts::entryFileMissing,
        &cli::CliTexts::notInLog, &cli::CliTexts::stillPresent, &cli::CliTexts::logReadInPart, &cli::CliTexts::writeError,
        &cli::CliTexts::progress, &cli::CliTexts::optionNeedsSeconds, &cli::CliTexts::waitingForLock,
        &cli::CliTexts::holderWindow, &cli::CliTexts::holderConsole, &cli::CliTexts::holderWindowsConsole,
        &cli::CliTexts::holderUnknown,
    };
    for (const auto field : fields) {
        EXPECT_FALSE((ja.*field).empty());
        EXPECT_FALSE((en.*field).empty());
        EXPECT_EQ(holes(ja.*field), holes(en.*field)) << ToUtf8(en.*field);
    }
    // The notice texts sit in a nested struct, which needs its own pointer type and hence a second
    // list and loop.
    const std::u16string_view cli::CliTexts::Notices::*notices[] = {
        &cli::CliTexts::Notices::cannotOpenFile,  &cli::CliTexts::Notices::cannotCreateFile,
        &cli::CliTexts::Notices::cannotWriteFile,
        &cli::CliTexts::Notices::fileLocked,      &cli::CliTexts::Notices::cannotRename,
        &cli::CliTexts::Notices::notInLog,        &cli::CliTexts::Notices::damagedLogKept,
        &cli::CliTexts::Notices::logBusy,         &cli::CliTexts::Notices::nameNotLoggable,
        &cli::CliTexts::Notices::ownFile,         &cli::CliTexts::Notices::logReplaced,
        &cli::CliTexts::Notices::oldNameIsDevice, &cli::CliTexts::Notices::folderNotReachable,
        &cli::CliTexts::Notices::logTooLarge,     &cli::CliTexts::Notices::anotherUsersFile,
    };
    for (const auto field : notices) {
        EXPECT_FALSE((en.notices.*field).empty());
        EXPECT_EQ(holes(ja.notices.*field), holes(en.notices.*field)) << ToUtf8(en.notices.*field);
    }
}

// A notice is worded from its values, in each language: led by its file,
// the system's reason after it, a locked file in the system's words alone,
// the program's own refusal of one of its files in the notice's language.
TEST_F(CliOptionsTest, NoticesAreWordedFromTheirValuesInEachLanguage) {
    // The system's wording differs between platforms and locales, so it is fetched at run time. A
    // case matches because it carries the same code, whatever that code's text turns out to be.
    const std::u16string denied = SystemErrorText(13);
    const std::u16string busy = SystemErrorText(26);
    const std::u16string full = SystemErrorText(28);
    struct Case {
        Notice notice;
        std::u16string english;
        std::u16string japanese;
    };
    // The number after the names is the system code, whose text becomes the reason. Where it is 0
    // and an OwnRefusal follows, the refusal's text takes that place. The two kFileLocked cases
    // differ only in the code: without one the wording follows the language, with 26 both
    // languages expect the same text.
    const Case cases[] = {
        {{NoticeKind::kOwnFile, u"/a/b: c.txt"},
         u"/a/b: c.txt: dovetailmoss keeps its log in this file; the file was left as it is",
         FormatText(text::kOwnFile, {u"/a/b: c.txt"})},
        {{NoticeKind::kCannotRename, u"/x/写真.jpg", {}, 13}, u"/x/写真.jpg cannot be renamed: " + denied,
         u"/x/写真.jpgをリネームできません: " + denied},
        {{NoticeKind::kNotInLog, u"/x/a.txt"}, u"/x/a.txt: not in the log; stopping",
         u"/x/a.txt: " + std::u16string(text::kNotInLog)},
        {{NoticeKind::kFileLocked, u"/x/a.txt"}, u"/x/a.txt: the file is locked",
         u"/x/a.txt: " + std::u16string(text::kFileLocked)},
        {{NoticeKind::kFileLocked, u"/x/a.txt", {}, 26}, u"/x/a.txt: " + busy, u"/x/a.txt: " + busy},
        {{NoticeKind::kCannotCreateFile, u"/x/log", {}, 28}, u"cannot create the file \"/x/log\": " + full,
         FormatText(text::kCannotCreateFile, {u"/x/log", full})},
        {{NoticeKind::kCannotWriteFile, u"/x/log", {}, 28}, u"cannot write to the file \"/x/log\": " + full,
         u"ファイル \"/x/log\" に書き込めません。" + full},
        {{NoticeKind::kCannotCreateFile, u"/x/log", {}, 0, OwnRefusal::kHardLinked},
         u"cannot create the file \"/x/log\": the file has another name too (a hard link); writing to it would change "
         u"the file under that name as well",
         FormatText(text::kCannotCreateFile, {u"/x/log", text::kHardLinkedText})},
        {{NoticeKind::kCannotOpenFile, u"/x/log", {}, 0, OwnRefusal::kNotARegularFile},
         u"cannot open the file /x/log: not a regular file (a link, a pipe, a device or the like)",
         FormatText(text::kCannotOpenFile, {u"/x/log", text::kNotARegularFileText})},
        {{NoticeKind::kOldNameIsDevice, u"/x/n.txt", u"nul.txt"},
         u"/x/n.txt: the logged old name nul.txt is one Windows keeps for a device (CON, NUL, COM1 and the like), so "
         u"the file cannot be given it back; the file and its entry were left as they are",
         FormatText(text::kOldNameIsDevice, {u"/x/n.txt", u"nul.txt"})},
    };
    // NoticeText takes no language argument; it follows the last ChooseLanguage call, so the
    // choice has to come before each comparison.
    for (const Case& c : cases) {
        cli::ChooseLanguage(false);
        EXPECT_EQ(cli::NoticeText(c.notice), c.english);
        cli::ChooseLanguage(true);
        EXPECT_EQ(cli::NoticeText(c.notice), c.japanese);
    }
    // The loop uses EXPECT, not ASSERT, so a wrong wording still reaches this line and Japanese
    // does not stay chosen for later tests in the process.
    cli::ChooseLanguage(cli::UserReadsJapanese());
}

TEST_F(CliOptionsTest, ADryRunSaysWhatWouldBeDoneAndTouchesNothing) {
    // b.txt is really renamed to give the restore previews a log entry; a.txt stays as it is for
    // the rename preview.
    Make(u"a.txt");
    Make(u"b.txt");
    ASSERT_EQ(Run({"rename", "b.txt"}).status, 0);
    // The fields of a list line are folder, old name, new name and state, so index 2 is the name
    // b.txt has now.
    const std::string renamedB = Fields(Lines(Run({"list"}).out).at(0)).at(2);
    // No lock file yet: a preview must not make one either.
    fs::remove(test::FsPath(log + u".lock"));
    // Taken after the lock file is removed, so a preview that creates one shows up as an extra
    // entry.
    const auto before = Listing();
    // The listing knows only size and time; the bytes also reveal a rewrite of equal length within
    // one tick of the file clock.
    const auto logBefore = test::ReadFile(log);

    const test::CliResult rename = Run({"rename", "-n", "a.txt"});
    EXPECT_EQ(rename.status, 0) << rename.err;
    // The new name cannot be predicted in full, so only its folder and the program's word in it
    // are checked.
    const auto fields = Fields(Lines(rename.out).at(0));
    EXPECT_EQ(fields.at(0), PathOf(u"a.txt"));
    EXPECT_EQ(path::Folder(FromUtf8(fields.at(1))), dir.folder());
    EXPECT_TRUE(FromUtf8(fields.at(1)).find(u"dovetailmoss") != std::u16string::npos);

    const test::CliResult restore = Run({"restore", "--dry-run", renamedB});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(Lines(restore.out), std::vector<std::string>{PathOf(FromUtf8(renamedB)) + "\t" + PathOf(u"b.txt")});
    // b.txt's entry is the only one, as a.txt was merely previewed, so restoring all has to print
    // the same single line.
    const test::CliResult all = Run({"restore", "--all", "-n"});
    EXPECT_EQ(Lines(all.out), Lines(restore.out));

    // And as the real run would end: a file not in the log.
    const test::CliResult refused = Run({"restore", "-n", "a.txt"});
    // The earlier preview logged nothing for a.txt, so this is refused with the status a real run
    // would give.
    EXPECT_EQ(refused.status, 1);
    // Compared once at the end, which covers all four previews run since the snapshot.
    EXPECT_EQ(Listing(), before);
    EXPECT_EQ(test::ReadFile(log), logBefore);
}

TEST_F(CliOptionsTest, ListOutputStaysOneLineOfFourFieldsWhateverTheNames) {
    // The name holds a real tab and one real backslash. Printed raw, the tab would split the line
    // into five fields.
    const std::u16string tabbed = u"a\tb\\c.txt";
    if (path::Separator() == u'\\') GTEST_SKIP() << "Windows names hold neither a tab nor a backslash";
    Make(tabbed);
    Make(u"plain.txt");
    ASSERT_EQ(Run({"rename", ToUtf8(tabbed), "plain.txt"}).status, 0);

    const auto lines = Lines(Run({"list"}).out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Fields(lines[0]).size(), 4u);
    // The expected characters are a\tb\\c.txt: the tab has become a backslash and a t, and the
    // backslash is doubled, so the two cannot be confused.
    EXPECT_EQ(Fields(lines[0])[1], "a\\tb\\\\c.txt");

    const std::string nul = Run({"list", "-0"}).out;
    // Two entries of four fields, with a NUL after each field, the last included: 2 * 4 = 8.
    EXPECT_EQ(std::count(nul.begin(), nul.end(), '\0'), 8);
    // With NUL as separator the name comes unescaped. The one-character string is built explicitly
    // because appending the literal "\0" would add nothing.
    EXPECT_NE(nul.find(ToUtf8(tabbed) + std::string(1, '\0')), std::string::npos);

    const auto json = Lines(Run({"list", "--json"}).out);
    ASSERT_EQ(json.size(), 2u);
    // 11 is the length of {"folder":" up to and including the quote that opens the value.
    EXPECT_EQ(json[0].substr(0, 11), "{\"folder\":\"");
    EXPECT_NE(json[0].find("\"old\":\"a\\tb\\\\c.txt\""), std::string::npos) << json[0];
    // The closing brace in the pattern also pins state as the last member.
    EXPECT_NE(json[0].find("\"state\":\"present\"}"), std::string::npos) << json[0];

    Make(u"j.txt");
    const auto renamed = Lines(Run({"rename", "--json", "j.txt"}).out);
    ASSERT_EQ(renamed.size(), 1u);
    // 8 is the length of {"old":" before the path. The path is compared unescaped, which relies on
    // the temporary folder's path holding nothing JSON has to escape.
    EXPECT_EQ(renamed[0].substr(0, 8 + PathOf(u"j.txt").size()), "{\"old\":\"" + PathOf(u"j.txt"));
}

// A rename's line is its two paths escaped, whichever folder each file is
// in and in whatever order the folders come.
TEST_F(CliOptionsTest, RenameLinesAreTheEscapedPathsWhateverTheFolders) {
    if (path::Separator() == u'\\') GTEST_SKIP() << "Windows names hold neither a tab nor a backslash";
    const std::u16string tabbed = u"tab\there/";
    const std::u16string plain = u"plain/";
    std::filesystem::create_directory(std::filesystem::path(dir.Path(tabbed)));
    std::filesystem::create_directory(std::filesystem::path(dir.Path(plain)));
    // The order is tabbed, plain, tabbed: the folder changes and then comes back, so a folder text
    // carried over from the previous file would show.
    const std::u16string files[] = {tabbed + u"a\\b.txt", plain + u"c.txt", tabbed + u"d\te.txt"};
    std::vector<std::string> args{"rename"};
    for (const auto& file : files) {
        Make(file);
        args.push_back(ToUtf8(file));
    }
    const test::CliResult renamed = Run(args);
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    const auto lines = Lines(renamed.out);
    ASSERT_EQ(lines.size(), 3u) << renamed.out;
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(ToUtf8(files[i]));
        const auto fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 2u) << lines[i];
        // The expectation comes from cli::Escaped itself, so this checks that the line uses it;
        // what it returns is pinned by the OutputEscapes test.
        EXPECT_EQ(fields[0], ToUtf8(cli::Escaped(dir.Path(files[i]))));
        const std::string folder = ToUtf8(cli::Escaped(dir.Path(path::FolderIn(files[i]))));
        // 12 is the length of "dovetailmoss", which has to follow the escaped folder directly.
        EXPECT_EQ(fields[1].substr(0, folder.size() + 12), folder + "dovetailmoss") << fields[1];
        EXPECT_TRUE(fields[1].ends_with(".txt")) << fields[1];
    }
}

// A field is scanned four units at a time: each of the four escaped units
// at every place within and across words, beside units a word-wise test
// could mistake for them (U+0001, U+000B, U+000E, U+005B, U+095C, U+5C5C).
TEST(OutputEscapes, EveryTabLineBreakAndBackslashWhereverItFalls) {
    // Ten units, enough for two words of four and a rest of two. U+095C and U+5C5C contain the
    // bytes of a tab or backslash without being either.
    const std::u16string others = u"\u0001a\u000Bb\u000E\u005B\u095C\u5C5C.x";
    // Where the backslash separates folders it is left single, so that paths stay readable as
    // paths; the expected text is then the unit itself.
    const bool backslashIsName = path::Separator() != u'\\';
    const std::pair<char16_t, std::u16string> escapes[] = {
        {u'\t', u"\\t"}, {u'\n', u"\\n"}, {u'\r', u"\\r"}, {u'\\', backslashIsName ? u"\\\\" : u"\\"}};
    for (std::size_t length = 1; length <= others.size(); ++length) {
        for (std::size_t place = 0; place < length; ++place) {
            for (const auto& [unit, escaped] : escapes) {
                std::u16string field = others.substr(0, length);
                field[place] = unit;
                const std::u16string expected = field.substr(0, place) + escaped + field.substr(place + 1);
                SCOPED_TRACE(testing::Message() << "length " << length << ", place " << place << ", unit " << int(unit));
                EXPECT_EQ(cli::Escaped(field), expected);
                // Doubling puts two escapes in one field and moves the second to another place in
                // its word: with length 5 and place 2 they fall at units 2 and 7, the third and
                // the fourth of their words.
                EXPECT_EQ(cli::Escaped(field + field), expected + expected);
            }
        }
    }
    EXPECT_EQ(cli::Escaped(others), others);
    EXPECT_EQ(cli::Escaped(u""), u"");
}

TEST_F(CliOptionsTest, FilesComeFromAListAndKeepGoingHandlesEveryOneItCan) {
    for (const char16_t* name : {u"one.txt", u"two.txt", u"three.txt"}) Make(name);
    // Mixes CR LF, an empty line and a plain LF. The missing file comes second, so one rename
    // succeeds before the run stops and two.txt is never reached.
    test::WriteFile(dir.Path(u"list.txt"), "one.txt\r\nmissing.txt\r\n\r\ntwo.txt\n");
    const test::CliResult stops = Run({"rename", "--from", "list.txt"});
    EXPECT_EQ(stops.status, 1);
    EXPECT_EQ(Lines(stops.out).size(), 1u);
    EXPECT_TRUE(Holds(u"two.txt"));

    // one.txt is left out because the first run has already renamed it.
    test::WriteFile(dir.Path(u"list.txt"), "missing.txt\ntwo.txt\nthree.txt\n");
    const test::CliResult goes = Run({"rename", "-k", "--from=list.txt"});
    // Going on does not hide the failure: two files are renamed, yet the status is still 1.
    EXPECT_EQ(goes.status, 1);
    EXPECT_EQ(Lines(goes.out).size(), 2u);
    EXPECT_EQ(Lines(goes.err), std::vector<std::string>{"dovetailmoss-cli: " + Say(say.noSuchFile, {dir.Path(u"missing.txt")})});
    EXPECT_FALSE(test::Exists(dir.Path(u"two.txt")));
    EXPECT_FALSE(test::Exists(dir.Path(u"three.txt")));

    const test::CliResult unreadable = Run({"rename", "--from", "no-such-list.txt"});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(Lines(unreadable.err).size(), 1u);
}

TEST_F(CliOptionsTest, ForgetDropsOnlyWhatIsGoneUnlessForcedAndPrintsWhatItDropped) {
    for (const char16_t* name : {u"kept.txt", u"gone.txt", u"also-gone.txt"}) Make(name);
    const auto newPaths = NewPaths(Run({"rename", "kept.txt", "gone.txt", "also-gone.txt"}));
    ASSERT_EQ(newPaths.size(), 3u);
    // Deleting the renamed files behind the program's back leaves their entries in the log with
    // nothing to point to.
    fs::remove(test::FsPath(FromUtf8(newPaths[1])));
    fs::remove(test::FsPath(FromUtf8(newPaths[2])));

    const auto missing = Lines(Run({"list", "--missing"}).out);
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(Fields(missing[0])[1], "gone.txt");

    const std::string keptName = ToUtf8(path::Name(FromUtf8(newPaths[0])));
    const test::CliResult present = Run({"forget", keptName});
    EXPECT_EQ(present.status, 1);
    EXPECT_EQ(present.out, "");
    // An entry takes three lines in the log, so three entries make 9. The refusal must leave them
    // all; once the two stale ones are dropped, 3 remain.
    EXPECT_EQ(LogLines().size(), 9u);

    const test::CliResult one = Run({"forget", ToUtf8(path::Name(FromUtf8(newPaths[1])))});
    EXPECT_EQ(one.status, 0) << one.err;
    // A dropped entry is printed just as list showed it, so the lines saved before serve as the
    // expectation.
    EXPECT_EQ(Lines(one.out), std::vector<std::string>{missing[0]});
    const test::CliResult rest = Run({"forget", "--missing"});
    EXPECT_EQ(Lines(rest.out), std::vector<std::string>{missing[1]});
    EXPECT_EQ(LogLines().size(), 3u);

    const test::CliResult forced = Run({"forget", "--force", keptName});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(Fields(Lines(forced.out).at(0)).back(), "present");
    // Dropping the last entry removes the log file itself.
    EXPECT_FALSE(test::Exists(log));
}

TEST_F(CliOptionsTest, RestoreAllUnwindsAFileRenamedTwiceInOneRun) {
    Make(u"first name.txt");
    const auto once = NewPaths(Run({"rename", "first name.txt"}));
    ASSERT_EQ(once.size(), 1u);
    // The second run renames the result of the first, so the log holds a chain. It unwinds only
    // from its newest link: the older entry's file does not exist until the newer one is restored.
    const auto twice = NewPaths(Run({"rename", once[0]}));
    ASSERT_EQ(twice.size(), 1u);
    const test::CliResult all = Run({"restore", "--all"});
    EXPECT_EQ(all.status, 0) << all.err;
    // Make wrote the original name as the content, so this shows that the same file came back, not
    // just one of that name.
    EXPECT_TRUE(Holds(u"first name.txt"));
    EXPECT_FALSE(test::Exists(log));
}

TEST_F(CliOptionsTest, AListOfFilesIsReadInUtf8OrUtf16WithEitherLineEndOrNul) {
    const auto utf16 = [](std::u16string_view text) {
        // FF FE is the byte order mark for little-endian, so the low byte of each unit is written
        // first.
        std::string bytes = "\xFF\xFE";
        for (const char16_t u : text) {
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>(u >> 8);
        }
        return bytes;
    };
    const struct {
        const char* what;
        // Cases with NULs inside give their length, 14 and 15 with the final NUL, since a string
        // built from the bare literal would end at the first one. The mark is a separate literal
        // because \xBF would otherwise take the following a as another hex digit.
        std::string bytes;
        bool null;
        std::vector<std::u16string> names;
    } cases[] = {
        {"UTF-8, LF and CR LF, empty lines skipped", "a.txt\r\n\nb c.txt\n写真.jpg", false, {u"a.txt", u"b c.txt", u"写真.jpg"}},
        {"UTF-8 with its BOM", "\xEF\xBB\xBF" "a.txt\n", false, {u"a.txt"}},
        {"NUL-separated, line breaks inside", std::string("a\nb.txt\0c.txt\0", 14), true, {u"a\nb.txt", u"c.txt"}},
        {"UTF-16 from a Windows tool", utf16(u"見積書.xlsx\r\nb.txt\r\n"), false, {u"見積書.xlsx", u"b.txt"}},
        // NUL-separated names are the bytes they are: a mark stays part of the first name.
        {"NUL-separated after a UTF-8 mark", std::string("\xEF\xBB\xBF" "a.txt\0b.txt\0", 15), true, {u"\uFEFFa.txt", u"b.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::u16string> names;
        for (const auto& name : cli::NamesInList(c.bytes, c.null)) {
            EXPECT_TRUE(name.encodable);
            names.push_back(name.text);
        }
        EXPECT_EQ(names, c.names);
    }
    // A name that is not UTF-8 is kept, to be refused by name.
    const auto bad = cli::NamesInList("caf\xE9.txt\n", false);
    // In UTF-8 the byte E9 opens a three-byte sequence, which the period after it cannot continue.
    // The name must still come back as one entry, marked as not encodable.
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_FALSE(bad[0].encodable);
}

}  // namespace
}  // namespace dtm
