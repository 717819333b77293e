// The console program as a process: its commands, exit statuses and
// messages, against real files and the rename log in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "cli_fixture.h"
#include "fileops/path_rules.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;
using test::Fields;
using test::Lines;

// What a rename printed: each old path with the new path.
std::vector<std::pair<std::string, std::string>> Renamed(const test::CliResult& result) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& line : Lines(result.out)) {
        const auto fields = Fields(line);
        // A line of any other shape fails the test without ending it and is left out of the pairs,
        // so callers assert the number of pairs before they index them.
        EXPECT_EQ(fields.size(), 2u) << line;
        if (fields.size() == 2) pairs.emplace_back(fields[0], fields[1]);
    }
    return pairs;
}

// Arguments and expected output are compared as UTF-8, while the names in these tests are kept as
// UTF-16.
std::string Text(std::u16string_view text) { return ToUtf8(text); }

// Puts the command first and the files after it, as they are: a caller whose names may start with
// a dash puts "--" in front of them itself.
std::vector<std::string> With(const char* command, const std::vector<std::string>& files) {
    std::vector<std::string> args{command};
    args.insert(args.end(), files.begin(), files.end());
    return args;
}

class CliTest : public test::CliFixture {};

TEST_F(CliTest, WrongUsageGetsStatusTwoAndOneLineAndTouchesNothing) {
    // Each case gives the arguments and the message alone; the loop adds the program's name in
    // front and expects the hint about help as a second line.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{}, Say(say.noCommand)},
        {{"frobnicate"}, Say(say.unknownCommand, {u"frobnicate"})},
        {{"-x"}, Say(say.unknownOption, {u"-x"})},
        {{"rename"}, Say(say.noFiles, {u"rename"})},
        {{"restore"}, Say(say.noFiles, {u"restore"})},
        {{"rename", "--all", "a.txt"}, Say(say.unknownOption, {u"--all"})},
        {{"restore", "--all", "a.txt"}, Say(say.allWithFiles)},
        {{"list", "a.txt"}, Say(say.noArguments, {u"list"})},
        {{"rename", "--", }, Say(say.noFiles, {u"rename"})},
        {{"rename", "--from"}, Say(say.optionNeedsFile, {u"--from"})},
        {{"rename", "--from", "list.txt", "a.txt"}, Say(say.fromWithFiles)},
        {{"list", "-0", "--json"}, Say(say.nullWithJson)},
        {{"forget", "--missing", "a.txt"}, Say(say.missingWithNames)},
        {{"list", "--dry-run"}, Say(say.unknownOption, {u"--dry-run"})},
    };
    // The file is really there, so the cases that name it can only be refused for their usage, not
    // because it is missing.
    Make(u"a.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const test::CliResult result = Run(c.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"dovetailmoss-cli: " + c.says, Say(say.tryHelp)}));
        EXPECT_TRUE(Holds(u"a.txt"));
        // Usage is judged before the log is touched: a refused command must not even create it.
        EXPECT_FALSE(test::Exists(log));
    }
}

TEST_F(CliTest, HelpAndVersionGoToStandardOutput) {
    const std::string usage = Say(say.usage);
    for (const char* help : {"--help", "-h"}) {
        const test::CliResult result = Run({help});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(Lines(result.out), Lines(usage));
    }
    for (const char* version : {"--version", "-V"}) {
        const test::CliResult result = Run({version});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(Lines(result.out), std::vector<std::string>{"dovetailmoss-cli 0.10"});
    }
    EXPECT_FALSE(test::Exists(log));
}

TEST_F(CliTest, EachOptionGoesWithItsOwnCommandsOnly) {
    // The commands that take each option, by a letter each: rename (n),
    // restore (s), list (l), forget (f).
    const struct {
        // A letter found in takenBy means that command knows the option. An empty string means no
        // command does, which covers options given before any command, values on options that take
        // none, shortened names and joined letters such as "-nk".
        const char* option;
        std::string takenBy;
    } cases[] = {
        {"-n", "ns"},          {"--dry-run", "ns"},   {"-k", "nsf"},       {"--keep-going", "nsf"},
        {"--all", "s"},        {"--missing", "lf"},   {"--force", "f"},    {"--from=list.txt", "nsf"},
        {"--wait=0", "nsf"},   {"-0", "nslf"},        {"--null", "nslf"},  {"--json", "nslf"},
        {"-V", ""},            {"--version", ""},     {"--null=1", ""},    {"--force=x", ""},
        {"--json=", ""},       {"--dry", ""},         {"--all-", ""},      {"-nk", ""},
    };
    const std::pair<char, const char*> commands[] = {{'n', "rename"}, {'s', "restore"}, {'l', "list"}, {'f', "forget"}};
    for (const auto& c : cases) {
        for (const auto& [letter, command] : commands) {
            SCOPED_TRACE(std::string(command) + " " + c.option);
            // No file is named, so a command that takes the option may still fail for another
            // reason, as "rename -n" does for want of files. That is why the accepted branch looks
            // only for the absence of the refusal and leaves the status alone.
            const test::CliResult result = Run({command, c.option});
            const std::string refused = "dovetailmoss-cli: " + Say(say.unknownOption, {FromUtf8(c.option)});
            // For example "--missing" has "lf": rename (n) and restore (s) must refuse it with
            // status 2, while list (l) and forget (f) must not call it unknown.
            if (c.takenBy.find(letter) == std::string::npos) {
                EXPECT_EQ(result.status, 2);
                EXPECT_EQ(result.out, "");
                EXPECT_EQ(Lines(result.err), (std::vector<std::string>{refused, Say(say.tryHelp)}));
            } else {
                EXPECT_EQ(result.err.find(refused), std::string::npos) << result.err;
            }
        }
    }
    // An option's value, missing or not a number of seconds, is said with the option.
    const struct {
        // The message names the option without its value, so "--wait=x" is reported as "--wait".
        // The value 4000001 is one above the largest accepted, and list refuses "--from" as
        // unknown before it asks for a value.
        std::vector<std::string> args;
        std::string says;
    } values[] = {
        {{"forget", "--from"}, Say(say.optionNeedsFile, {u"--from"})},
        {{"restore", "--wait"}, Say(say.optionNeedsSeconds, {u"--wait"})},
        {{"rename", "--wait=x"}, Say(say.optionNeedsSeconds, {u"--wait"})},
        {{"rename", "--wait", "4000001"}, Say(say.optionNeedsSeconds, {u"--wait"})},
        {{"list", "--from"}, Say(say.unknownOption, {u"--from"})},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.says);
        const test::CliResult result = Run(v.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(Lines(result.err), (std::vector<std::string>{"dovetailmoss-cli: " + v.says, Say(say.tryHelp)}));
    }
    // Help is taken after any command.
    for (const auto& [letter, command] : commands) {
        // No a.txt was made in this test, so status 0 also shows that help wins over the files
        // named after it.
        for (const char* help : {"-h", "--help"}) {
            const test::CliResult result = Run({command, help, "a.txt"});
            EXPECT_EQ(result.status, 0) << command << " " << help;
            EXPECT_EQ(Lines(result.out), Lines(Say(say.usage)));
        }
    }
}

TEST_F(CliTest, RenamedFilesComeBackByRestoreAndTheEmptyLogIsDeleted) {
    fs::create_directory(test::FsPath(dir.Path(u"sub")));
    // Each name tries something different: two dots, no dot at all, a leading dot, letters outside
    // ASCII with a space, a subfolder with an upper-case extension, and a leading dash. The
    // separator is the platform's own, because the printed paths are compared as text.
    const std::u16string names[] = {u"report.final.pdf", u"README", u".config", u"日本語 ファイル.txt",
                                    u"sub" + std::u16string(1, fs::path::preferred_separator) + u"x.TXT",
                                    u"-dash.txt"};
    for (const auto& name : names) Make(name);
    // Relative names are taken from the working folder, as typed; after
    // "--" a name that starts with a dash is a file.
    const std::vector<std::string> args{"--",           PathOf(names[0]), Text(names[1]), PathOf(names[2]),
                                        Text(names[3]), Text(names[4]),   Text(names[5])};

    const test::CliResult renamed = Run(With("rename", args));
    EXPECT_EQ(renamed.status, 0);
    EXPECT_EQ(renamed.err, "");
    const auto pairs = Renamed(renamed);
    // An assertion that ends the test, since the loop below indexes pairs by the position of the
    // name.
    ASSERT_EQ(pairs.size(), std::size(names));
    const std::vector<std::u16string> logLines = LogLines();
    ASSERT_EQ(logLines.size(), 3 * std::size(names));
    std::vector<std::string> newPaths;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::u16string full = dir.Path(names[i]);
        const std::u16string folder = path::Folder(full);
        // The expected extension comes from the program's own path rules, so the check below is
        // that the extension is kept, case included, and not where a name is split.
        const std::u16string extension(path::ExtensionIn(names[i]));
        EXPECT_EQ(pairs[i].first, ToUtf8(full));
        const std::u16string newPath = FromUtf8(pairs[i].second);
        EXPECT_EQ(path::Folder(newPath), folder);
        // The whole name must match: the fixed prefix, groups of 8, 6 and 8 to 10 digits, then the
        // old extension. The inner replacement turns ".pdf" into "\.pdf"; unescaped, its dot would
        // match any character.
        EXPECT_TRUE(std::regex_match(ToUtf8(path::Name(newPath)),
                                     std::regex("dovetailmoss[0-9]{8}-[0-9]{6}-[0-9]{8,10}" +
                                                std::regex_replace(ToUtf8(extension), std::regex("\\."), "\\."))))
            << pairs[i].second;
        // The log holds folder, old name and new name, in the order renamed.
        EXPECT_EQ(logLines[3 * i], folder);
        EXPECT_EQ(logLines[3 * i + 1], path::Name(full));
        EXPECT_EQ(logLines[3 * i + 2], path::Name(newPath));
        EXPECT_FALSE(test::Exists(full));
        // Each file is expected to hold its own old name as its contents, so two files swapped
        // during the rename would show up here.
        EXPECT_EQ(test::ReadFile(newPath), ToUtf8(names[i]));
        newPaths.push_back(pairs[i].second);
    }

    // The new paths go back exactly as rename printed them. They are full paths, so no "--" is
    // needed, not even for the file that was "-dash.txt".
    const test::CliResult restored = Run(With("restore", newPaths));
    EXPECT_EQ(restored.status, 0);
    EXPECT_EQ(restored.out, "");
    EXPECT_EQ(restored.err, "");
    for (const auto& name : names) EXPECT_TRUE(Holds(name));
    EXPECT_FALSE(test::Exists(log));
}

TEST_F(CliTest, RenameStopsAtTheFirstFileItCannotHandle) {
    // The second of three files is the one that cannot be renamed: either it is not there, or it
    // is made as a folder when the flag is set.
    const struct {
        const char16_t* second;
        bool folder;
        std::u16string_view says;
    } cases[] = {
        {u"missing.txt", false, say.noSuchFile},
        {u"a folder", true, say.notAFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.second));
        // Each case gets a folder of its own, because the first leaves a renamed file and a log
        // behind that would upset the counts of the next.
        test::TempDir work;
        for (const char16_t* name : {u"first.txt", u"third.txt"}) test::WriteFile(work.Path(name), "x");
        if (c.folder) fs::create_directory(test::FsPath(work.Path(c.second)));
        const test::CliResult result =
            test::RunCli(work.folder(), {"rename", "first.txt", Text(c.second), "third.txt"});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(Lines(result.err),
                  std::vector<std::string>{"dovetailmoss-cli: " + Say(c.says, {work.Path(c.second)})});
        // The first is renamed and recorded; the rest are left as they were.
        EXPECT_EQ(Renamed(result).size(), 1u);
        EXPECT_FALSE(test::Exists(work.Path(u"first.txt")));
        EXPECT_TRUE(test::Exists(work.Path(u"third.txt")));
        // Three lines are one entry, that of first.txt: what was done before the failure stays
        // recorded and can be restored.
        EXPECT_EQ(DecodeLog(test::ReadFile(work.Path(kRenameLogFileName))).size(), 3u);
    }
}

TEST_F(CliTest, RestoreSkipsAFileItCannotRenameBackAndStopsAtANameNotInTheLog) {
    for (const char16_t* name : {u"a.txt", u"b.txt", u"c.txt", u"stranger.txt"}) Make(name);
    const auto pairs = Renamed(Run({"rename", "a.txt", "b.txt", "c.txt"}));
    ASSERT_EQ(pairs.size(), 3u);
    Make(u"a.txt");  // a's old name is taken again

    // The order matters. The first file fails because its old name is taken, and the run goes on;
    // b is restored; the stranger has no entry and stops the run; c, named after it, is never
    // reached.
    const test::CliResult result =
        Run({"restore", pairs[0].second, pairs[1].second, "stranger.txt", pairs[2].second});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const auto err = Lines(result.err);
    // Two messages and no more: c is not tried, so nothing is said about it.
    ASSERT_EQ(err.size(), 2u);
    // The system's words for why follow the window's.
    const std::string cannot = "dovetailmoss-cli: " + Say({NoticeKind::kCannotRename, FromUtf8(pairs[0].second)}) + ": ";
    // Only the beginning is compared, as the system's reason differs between platforms; the next
    // check makes sure that some reason follows.
    EXPECT_EQ(err[0].substr(0, cannot.size()), cannot);
    EXPECT_GT(err[0].size(), cannot.size());
    EXPECT_EQ(err[1], "dovetailmoss-cli: " + Say({NoticeKind::kNotInLog, dir.Path(u"stranger.txt")}));
    EXPECT_TRUE(test::Exists(FromUtf8(pairs[0].second)));
    EXPECT_TRUE(Holds(u"b.txt"));
    EXPECT_TRUE(Holds(u"stranger.txt"));
    EXPECT_TRUE(test::Exists(FromUtf8(pairs[2].second)));
    // The entries of a and c stay, to be restored later.
    const auto lines = LogLines();
    // Two entries of three lines are left, b's being gone. Old names are the second line of an
    // entry, hence indexes 1 and 4.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], u"a.txt");
    EXPECT_EQ(lines[4], u"c.txt");
}

TEST_F(CliTest, RestoreAllBringsBackWhatIsPresentAndKeepsTheEntriesOfWhatIsMissing) {
    fs::create_directory(test::FsPath(dir.Path(u"sub")));
    const std::u16string inSub = u"sub" + std::u16string(1, fs::path::preferred_separator) + u"c.txt";
    for (const std::u16string& name : {std::u16string(u"a.txt"), std::u16string(u"b.txt"), inSub}) Make(name);
    const auto pairs = Renamed(Run({"rename", "a.txt", "b.txt", Text(inSub)}));
    ASSERT_EQ(pairs.size(), 3u);
    const fs::path away = test::FsPath(dir.Path(u"away"));
    // Moved to a name the log does not know, b is under neither its new name nor its old one,
    // which is what makes it "missing" and not "under-old-name".
    fs::rename(test::FsPath(FromUtf8(pairs[1].second)), away);

    const test::CliResult listed = Run({"list"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "");
    const auto rows = Lines(listed.out);
    ASSERT_EQ(rows.size(), 3u);
    const char* presence[] = {"present", "missing", "present"};
    const char* old[] = {"a.txt", "b.txt", "c.txt"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::u16string newPath = FromUtf8(pairs[i].second);
        // A row holds folder, old name, new name and state. The folder is taken from the new path,
        // so the row for c has the subfolder while its old name stays plain "c.txt".
        EXPECT_EQ(Fields(rows[i]), (std::vector<std::string>{ToUtf8(path::Folder(newPath)), old[i],
                                                            ToUtf8(path::Name(newPath)), presence[i]}));
    }

    const test::CliResult partly = Run({"restore", "--all"});
    EXPECT_EQ(partly.status, 1);
    EXPECT_EQ(Lines(partly.err),
              std::vector<std::string>{"dovetailmoss-cli: " + Say(say.entryFileMissing, {FromUtf8(pairs[1].second)})});
    EXPECT_TRUE(Holds(u"a.txt"));
    EXPECT_TRUE(Holds(inSub));
    // Only b's entry is left; a missing file makes the status 1 but does not keep the others from
    // being restored.
    ASSERT_EQ(LogLines().size(), 3u);
    EXPECT_EQ(LogLines()[1], u"b.txt");

    // With the file back under its new name, the entry kept by the first run is enough to restore
    // it, and the log, now empty, goes too.
    fs::rename(away, test::FsPath(FromUtf8(pairs[1].second)));
    const test::CliResult rest = Run({"restore", "--all"});
    EXPECT_EQ(rest.status, 0);
    EXPECT_EQ(rest.err, "");
    EXPECT_TRUE(Holds(u"b.txt"));
    EXPECT_FALSE(test::Exists(log));
}

// A rename a crash undid leaves the file under its old name and its entry
// in the log: list says so, restore --all takes it as home, forget --missing
// drops it.
TEST_F(CliTest, AnEntryWhoseFileIsUnderItsOldNameIsSaidToBeSoTakenAsHomeAndForgotten) {
    const std::vector<std::string> names{"a.txt", "b.txt", "c.txt", "d.txt"};
    for (const auto& name : names) Make(FromUtf8(name));
    const auto pairs = Renamed(Run(With("rename", names)));
    ASSERT_EQ(pairs.size(), 4u);
    // Moves the file back on disk without the program, so its entry stays in the log as it was.
    const auto undo = [&](const std::pair<std::string, std::string>& pair) {
        fs::rename(test::FsPath(FromUtf8(pair.second)), test::FsPath(FromUtf8(pair.first)));
    };
    // From here a is still renamed, b and d are under their old names, and c is deleted outright:
    // one row for each state, with one state twice.
    undo(pairs[1]);
    undo(pairs[3]);
    fs::remove(test::FsPath(FromUtf8(pairs[2].second)));

    const char* states[] = {"present", "under-old-name", "missing", "under-old-name"};
    const auto rows = Lines(Run({"list"}).out);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Fields(rows[i]).back(), states[i]) << rows[i];
    const auto json = Lines(Run({"list", "--json"}).out);
    ASSERT_EQ(json.size(), 4u);
    EXPECT_NE(json[1].find("\"state\":\"under-old-name\""), std::string::npos) << json[1];
    // The option picks every entry whose file is not under its new name, so b and d are listed
    // along with c, and only a's row is left out.
    EXPECT_EQ(Lines(Run({"list", "--missing"}).out), (std::vector<std::string>{rows[1], rows[2], rows[3]}));

    // Only the file that is nowhere is reported; the two at home lose their entries.
    const test::CliResult all = Run({"restore", "--all"});
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(Lines(all.err),
              std::vector<std::string>{"dovetailmoss-cli: " + Say(say.entryFileMissing, {FromUtf8(pairs[2].second)})});
    for (const char16_t* name : {u"a.txt", u"b.txt", u"d.txt"}) EXPECT_TRUE(Holds(name)) << Text(name);
    // The three lines are c's entry. That of a went because its file was renamed back, those of b
    // and d because theirs were already home.
    ASSERT_EQ(LogLines().size(), 3u);
    EXPECT_EQ(LogLines()[1], u"c.txt");

    // Such an entry is forgotten by name without --force, as a missing one is.
    const auto again = Renamed(Run({"rename", "b.txt", "d.txt"}));
    ASSERT_EQ(again.size(), 2u);
    // The log now holds c, b and d in that order, and both files just renamed are home again.
    undo(again[0]);
    undo(again[1]);
    // The entry is named by the new file name alone, without its folder.
    const test::CliResult one = Run({"forget", Text(path::Name(FromUtf8(again[0].second)))});
    EXPECT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(Lines(one.out).size(), 1u);
    EXPECT_EQ(Fields(Lines(one.out)[0]).back(), "under-old-name");
    const test::CliResult forgot = Run({"forget", "--missing"});
    EXPECT_EQ(forgot.status, 0) << forgot.err;
    const auto gone = Lines(forgot.out);
    // After b was forgotten by name, c and d are left, and are printed in the order of the log.
    ASSERT_EQ(gone.size(), 2u);
    EXPECT_EQ(Fields(gone[0]).back(), "missing");
    EXPECT_EQ(Fields(gone[1]).back(), "under-old-name");
    // Forgetting drops entries and leaves files alone; with the last entry gone the log is
    // deleted.
    EXPECT_TRUE(Holds(u"b.txt"));
    EXPECT_TRUE(Holds(u"d.txt"));
    EXPECT_FALSE(test::Exists(log));
}

TEST_F(CliTest, ListAndRestoreAllOnNoLogDoNothingAndMakeNoFile) {
    for (const char* command : {"list", "restore"}) {
        SCOPED_TRACE(command);
        // Restore needs "--all" here: with neither files nor that option it would be wrong usage
        // and end with status 2.
        const test::CliResult result =
            std::string(command) == "list" ? Run({"list"}) : Run({"restore", "--all"});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_FALSE(test::Exists(log));
    }
}

TEST_F(CliTest, ALogThatCannotBeReadStopsEverythingAndIsKept) {
    // A folder where the log file should be cannot be read as one.
    fs::create_directory(test::FsPath(log));
    Make(u"a.txt");
    const test::CliResult result = Run({"rename", "a.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    const auto lines = Lines(result.err);
    ASSERT_EQ(lines.size(), 1u);
    // The character 0x1F stands in the message where the system's reason goes, as that text cannot
    // be known here. Cutting the expected line at it leaves the part that must begin the real one.
    const std::string head = "dovetailmoss-cli: " + Say(say.notices.cannotOpenFile, {log, u"\x1F"});
    EXPECT_EQ(lines[0].rfind(head.substr(0, head.find('\x1F')), 0), 0u) << lines[0];
    // A rename that could not be recorded could not be undone by restore, so the file must keep
    // its name.
    EXPECT_TRUE(Holds(u"a.txt"));
    EXPECT_TRUE(fs::is_directory(test::FsPath(log)));
}

}  // namespace
}  // namespace dtm
