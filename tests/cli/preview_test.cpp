// A preview (-n) says what the command would do, and the command then does
// exactly that: the same files done, the same files refused with the same
// words, the same exit status, and nothing at all changed by the preview.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "core/log_format.h"
#include "core/notice.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;
using test::Fields;
using test::Lines;

// A folder's entries with their sizes and contents: what a preview must leave as it is.
std::map<std::string, std::string> Snapshot(const test::TempDir& d) {
    std::map<std::string, std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(d.root())) {
        std::string content = "<folder>";
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            content.assign(std::istreambuf_iterator<char>(in), {});
        }
        all[e.path().string()] = content;
    }
    return all;
}

// The output with every stamped name made alike: two runs stamp differently.
std::vector<std::string> Unstamped(const std::string& text) {
    static const std::regex stamp("dovetailmoss[0-9]{8}-[0-9]{6}-[0-9]+");
    std::vector<std::string> lines;
    for (const std::string& line : Lines(text)) lines.push_back(std::regex_replace(line, stamp, "NEW"));
    return lines;
}

struct Expected {
    std::vector<std::string> args;
    int status;
    std::size_t done;                 // files renamed or restored
    std::vector<std::string> refusals;  // standard error, line by line
};

struct Case {
    const char* what;
    // Makes the files and the log in the folder; returns the command and what it must do.
    std::function<Expected(const test::TempDir&)> make;
};

class PreviewTest : public test::CliFixture {
protected:
    static void Make(const test::TempDir& d, std::u16string_view name) { test::WriteFile(d.Path(name), ToUtf8(name)); }
    static std::string Err(const Notice& notice) { return "dovetailmoss-cli: " + Say(notice); }
    static std::string Err(std::u16string_view pattern, std::u16string_view value) {
        return "dovetailmoss-cli: " + Say(pattern, {value});
    }
    // A log of the folder's entries: old name, then new name, for each.
    static void Log(const test::TempDir& d, const std::vector<std::pair<std::u16string, std::u16string>>& entries) {
        std::vector<std::u16string> lines;
        for (const auto& [oldName, newName] : entries) lines.insert(lines.end(), {d.folder(), oldName, newName});
        test::WriteFile(d.Path(kRenameLogFileName), EncodeLog(lines));
    }
    static std::size_t Entries(const test::TempDir& d) {
        const std::u16string log = d.Path(kRenameLogFileName);
        return test::Exists(log) ? DecodeLog(test::ReadFile(log)).size() / 3 : 0;
    }
};

TEST_F(PreviewTest, APreviewSaysWhatTheCommandThenDoesAndChangesNothing) {
    const Case cases[] = {
        {"rename: the log's own files, a missing file, a folder and a name given twice, going on past each",
         [&](const test::TempDir& d) {
             Make(d, u"a.txt");
             Make(d, u"b.txt");
             Log(d, {{u"x.txt", u"dovetailmoss-x.txt"}});
             Make(d, u"dovetailmoss_rename.txt.lock");
             fs::create_directory(d.root() / "sub");
             return Expected{{"rename", "-k", "a.txt", "dovetailmoss_rename.txt", "dovetailmoss_rename.txt.lock",
                              "missing.txt", "sub", "b.txt", "a.txt"},
                             1,
                             2,
                             {Err({NoticeKind::kOwnFile, d.Path(u"dovetailmoss_rename.txt")}),
                              Err({NoticeKind::kOwnFile, d.Path(u"dovetailmoss_rename.txt.lock")}),
                              Err(say.noSuchFile, d.Path(u"missing.txt")), Err(say.notAFile, d.Path(u"sub")),
                              Err(say.namedTwice, d.Path(u"a.txt"))}};
         }},
        {"rename: the first file refused stops the command, the ones before it done",
         [&](const test::TempDir& d) {
             Make(d, u"a.txt");
             Make(d, u"c.txt");
             Log(d, {});
             return Expected{{"rename", "a.txt", "dovetailmoss_rename.txt", "c.txt"},
                             1,
                             1,
                             {Err({NoticeKind::kOwnFile, d.Path(u"dovetailmoss_rename.txt")})}};
         }},
        {"rename: new names already in the log are not given again",
         [&](const test::TempDir& d) {
             Make(d, u"a.txt");
             Make(d, u"b.txt");
             Make(d, u"c.txt");
             return Expected{{"rename", "a.txt", "b.txt", "c.txt"}, 0, 3, {}};
         }},
        {"restore: crafted entries (the lock, an old name holding a folder), a name the log does not know",
         [&](const test::TempDir& d) {
             Make(d, u"dovetailmoss-good.txt");
             Make(d, u"dovetailmoss-sub.txt");
             Make(d, u"stranger.txt");
             fs::create_directory(d.root() / "a");
             Log(d, {{u"old.txt", u"dovetailmoss_rename.txt.lock"},
                     {u"a/b.txt", u"dovetailmoss-sub.txt"},
                     {u"good.txt", u"dovetailmoss-good.txt"}});
             Make(d, u"dovetailmoss_rename.txt.lock");
             return Expected{{"restore", "-k", "dovetailmoss_rename.txt.lock", "dovetailmoss-sub.txt", "stranger.txt",
                              "dovetailmoss-good.txt"},
                             1,
                             1,
                             {Err({NoticeKind::kOwnFile, d.Path(u"dovetailmoss_rename.txt.lock")}),
                              Err({NoticeKind::kCannotRename, d.Path(u"dovetailmoss-sub.txt")}),
                              Err({NoticeKind::kNotInLog, d.Path(u"stranger.txt")})}};
         }},
        {"restore --all: a file renamed twice goes back through both names; a missing file's entry stays",
         [&](const test::TempDir& d) {
             Make(d, u"dovetailmoss-2.txt");
             Log(d, {{u"first.txt", u"dovetailmoss-1.txt"},
                     {u"dovetailmoss-1.txt", u"dovetailmoss-2.txt"},
                     {u"gone.txt", u"dovetailmoss-gone.txt"}});
             return Expected{{"restore", "--all", "-k"}, 1, 2,
                             {Err(say.entryFileMissing, d.Path(u"dovetailmoss-gone.txt"))}};
         }},
        {"restore: a file named whose old name another file holds now",
         [&](const test::TempDir& d) {
             Make(d, u"dovetailmoss-a.txt");
             Make(d, u"a.txt");
             Make(d, u"dovetailmoss-b.txt");
             Log(d, {{u"a.txt", u"dovetailmoss-a.txt"}, {u"b.txt", u"dovetailmoss-b.txt"}});
             return Expected{{"restore", "dovetailmoss-b.txt", "dovetailmoss-a.txt"}, 1, 1, {}};
         }},
#ifndef _WIN32
        {"rename: a name the log cannot hold",
         [&](const test::TempDir& d) {
             Make(d, u"line\nbreak.txt");
             Make(d, u"after.txt");
             return Expected{{"rename", "-k", "line\nbreak.txt", "after.txt"},
                             1,
                             1,
                             {Err({NoticeKind::kNameNotLoggable, d.Path(u"line\nbreak.txt")})}};
         }},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir d;
        Expected expected = c.make(d);
        const auto before = Snapshot(d);
        std::vector<std::string> previewArgs = expected.args;
        previewArgs.insert(previewArgs.begin() + 1, "-n");
        const test::CliResult preview = test::RunCli(d.folder(), previewArgs);
        EXPECT_EQ(Snapshot(d), before) << "the preview changed the folder";
        const std::size_t entries = Entries(d);
        const test::CliResult run = test::RunCli(d.folder(), expected.args);

        // The preview and the run agree, and both do what the case says.
        EXPECT_EQ(preview.status, expected.status) << preview.err;
        EXPECT_EQ(run.status, expected.status) << run.err;
        EXPECT_EQ(Lines(preview.out).size(), expected.done) << preview.out;
        const bool renaming = expected.args.front() == "rename";
        if (renaming) {
            EXPECT_EQ(Unstamped(preview.out), Unstamped(run.out));
            EXPECT_EQ(Entries(d), entries + expected.done);
        } else {
            // A restore is silent: the files the preview named went where it
            // said (through every name, for a file renamed twice).
            std::set<std::string> from, to;
            for (const std::string& line : Lines(preview.out)) {
                const std::vector<std::string> f = Fields(line);
                ASSERT_EQ(f.size(), 2u) << line;
                from.insert(f[0]);
                to.insert(f[1]);
            }
            for (const std::string& path : from) {
                if (!to.count(path)) {
                    EXPECT_FALSE(test::Exists(FromUtf8(path))) << path;
                }
            }
            for (const std::string& path : to) {
                if (!from.count(path)) {
                    EXPECT_TRUE(test::Exists(FromUtf8(path))) << path;
                }
            }
            EXPECT_EQ(Entries(d) + expected.done, entries);
        }
        const std::vector<std::string> said = Lines(run.err);
        if (expected.refusals.empty() && expected.status != 0) {
            // A failure of the system's: said alike, the system's reason aside.
            ASSERT_EQ(Lines(preview.err).size(), said.size()) << preview.err << run.err;
            for (std::size_t i = 0; i < said.size(); ++i) EXPECT_EQ(said[i].rfind(Lines(preview.err)[i], 0), 0u);
        } else {
            EXPECT_EQ(Unstamped(preview.err), Unstamped(run.err));
            // Said as they are: a name with a line break spans two lines.
            std::string refusals;
            for (const std::string& line : expected.refusals) refusals += line + "\n";
            EXPECT_EQ(said, Lines(refusals));
        }
    }
}

}  // namespace
}  // namespace dtm
