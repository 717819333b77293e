// What the window takes in from a drop and its command line: the file's own
// long name, whatever form it was handed over in, and never a path the
// system would read as another file's.
#include <algorithm>
#include <filesystem>
#include <set>

#include "drop.h"
#include "fileops/decimal_text.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "fileops/win32/wide.h"
#include "form_fixture.h"
#include "support/bytes.h"
#include "support/child_process.h"
#include "support/win32/file_system_names.h"
#include "support/win32/wine_host.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"
#include "ui/command_line.h"

namespace dtm {
namespace {

using Rows = std::vector<std::pair<std::u16string, std::u16string>>;
using Texts = std::vector<std::u16string>;

using test::HostNames;
using test::NamesIn;
using test::WineUnixFileName;

class IntakeTest : public test::FormFixture {
protected:
    test::VerbatimNames odd;

    // The two ways in: a drop, and the command line, as a launcher that
    // passes short names writes it.
    void HandOver(const std::u16string& path, bool onCommandLine) {
        if (!onCommandLine) {
            test::DropFiles(form->Handle(), {path});
            return;
        }
        form->ListFiles(ui::CommandLineFiles(win32::Wide(u"dovetailmoss.exe " + test::Quoted(path))));
    }
    // The same, after a file that is taken: ok.txt in the temporary folder.
    void HandOverAfterOk(const std::u16string& path, bool onCommandLine) {
        if (!onCommandLine) {
            test::DropFiles(form->Handle(), {dir.Path(u"ok.txt"), path});
            return;
        }
        form->ListFiles(ui::CommandLineFiles(
            win32::Wide(u"dovetailmoss.exe " + test::Quoted(dir.Path(u"ok.txt")) + u" " + test::Quoted(path))));
    }
};

TEST_F(IntakeTest, AShortNameIsListedLoggedAndRestoredUnderItsLongName) {
    for (const bool onCommandLine : {false, true}) {
        SCOPED_TRACE(onCommandLine ? "command line" : "drop");
        const std::u16string folder = dir.Path(u"Long Folder Name\\");
        std::filesystem::create_directory(test::FsPath(folder));
        const std::u16string file = folder + u"Quarterly report 2024.xlsx";
        test::WriteFile(file, "Q");
        const std::u16string shortPath = test::ShortPath(file);
        if (shortPath.empty()) GTEST_SKIP() << "the file system gives no short names";
        ASSERT_NE(path::Name(shortPath), u"Quarterly report 2024.xlsx");

        HandOver(shortPath, onCommandLine);
        EXPECT_EQ(Listed(), (Rows{{u"Quarterly report 2024.xlsx", folder}}));
        Click(*form->execute);
        EXPECT_TRUE(Shown().empty());
        ASSERT_EQ(renameLog->InMemory().Count(), 3);
        EXPECT_EQ(renameLog->InMemory().Get(0), folder);
        EXPECT_EQ(renameLog->InMemory().Get(1), u"Quarterly report 2024.xlsx");
        const std::u16string newName(renameLog->InMemory().Get(2));
        EXPECT_TRUE(newName.ends_with(u".xlsx")) << ToUtf8(newName);
        EXPECT_EQ(test::ReadFile(folder + newName), "Q");

        // The new name handed back short too, for the restore.
        const std::u16string newShort = test::ShortPath(folder + newName);
        ASSERT_FALSE(newShort.empty());
        HandOver(newShort, onCommandLine);
        EXPECT_EQ(Listed(), (Rows{{newName, folder}}));
        Click(*form->restore);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(renameLog->InMemory().Count(), 0);
        EXPECT_EQ(test::ReadFile(file), "Q");
        std::filesystem::remove_all(test::FsPath(folder));
    }
}

// Each such file stands beside the neighbour the clean-up would make of its
// path; neither is listed, renamed or changed.
// Many names from one folder, each of the shape of a short name (as a
// camera names its files), are listed as each would be alone: by the file's
// own long name, in its own letter case, a short name by the long one.
TEST_F(IntakeTest, ManyNamesFromOneFolderAreListedByTheirOwnLongNames) {
    for (const bool onCommandLine : {false, true}) {
        SCOPED_TRACE(onCommandLine ? "command line" : "drop");
        const std::u16string folder = dir.Path(onCommandLine ? u"line\\" : u"drop\\");
        std::filesystem::create_directory(test::FsPath(folder));
        std::vector<std::u16string> handed;
        Rows expected;
        for (int i = 1; i <= 40; ++i) {
            const std::u16string name = u"IMG_" + DecimalText(1000 + i).substr(1) + u".JPG";
            test::WriteFile(folder + name, "shot");
            // Every fourth handed over in small letters, every seventh by a
            // long name's short one.
            if (i % 7 == 0) {
                const std::u16string longName = u"Holiday picture " + DecimalText(i) + u".jpeg";
                test::WriteFile(folder + longName, "long");
                const std::u16string shortPath = test::ShortPath(folder + longName);
                if (shortPath.empty()) GTEST_SKIP() << "the file system gives no short names";
                ASSERT_NE(path::Name(shortPath), longName);
                handed.push_back(shortPath);
                expected.push_back({longName, folder});
            }
            std::u16string given = name;
            if (i % 4 == 0) std::transform(given.begin(), given.end(), given.begin(), [](char16_t c) {
                return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
            });
            handed.push_back(folder + given);
            expected.push_back({name, folder});
        }
        if (onCommandLine) {
            std::u16string line = u"dovetailmoss.exe";
            for (const std::u16string& path : handed) line += u" " + test::Quoted(path);
            form->ListFiles(ui::CommandLineFiles(win32::Wide(line)));
        } else {
            test::DropFiles(form->Handle(), handed);
        }
        EXPECT_EQ(Listed(), expected);
        EXPECT_TRUE(Shown().empty());
        Click(*form->Button4);
    }
}

TEST_F(IntakeTest, ANameEndingInADotOrASpaceIsRefusedAndNothingIsTouched) {
    odd.Folder(dir.Path(u"sub."));
    odd.File(dir.Path(u"sub.\\a.txt"), "odd folder");
    odd.Folder(dir.Path(u"sub "));
    odd.File(dir.Path(u"sub \\a.txt"), "odd folder");
    odd.File(dir.Path(u"report.txt."), "odd dot");
    odd.File(dir.Path(u"report.txt "), "odd space");
    odd.File(dir.Path(u"long name of a report.txt."), "odd long");
    std::filesystem::create_directory(dir.root() / "sub");
    for (const char16_t* name : {u"sub\\a.txt", u"report.txt", u"long name of a report.txt", u"ok.txt"}) {
        test::WriteFile(dir.Path(name), "neighbour");
    }
    const std::u16string shortOfDotted = test::ShortNameOf(test::Verbatim(dir.Path(u"long name of a report.txt.")));

    struct Case {
        std::u16string path;
        bool onCommandLine;
    };
    std::vector<Case> cases{{dir.Path(u"report.txt."), false},
                            {dir.Path(u"report.txt "), false},
                            {dir.Path(u"sub.\\a.txt"), false},
                            {dir.Path(u"sub \\a.txt"), false},
                            {dir.Path(u"report.txt."), true},
                            {u"sub.\\a.txt", true}};
    // A short name whose long name ends in a dot: refused once read back.
    if (!test::ShortPath(dir.Path(u"long name of a report.txt")).empty()) {
        ASSERT_FALSE(shortOfDotted.empty());
        cases.push_back({dir.Path(shortOfDotted), false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path) + (c.onCommandLine ? " (command line)" : " (drop)"));
        HandOverAfterOk(c.path, c.onCommandLine);
        EXPECT_EQ(Listed(), (Rows{{u"ok.txt", dir.folder()}}));
        EXPECT_EQ(Shown(), Texts{FormatText(text::kNameNotTakenAsWritten, {c.path})});
    }

    // Only the file taken in is renamed.
    Click(*form->execute);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(renameLog->InMemory().Count(), 3);
    EXPECT_EQ(renameLog->InMemory().Get(1), u"ok.txt");
    for (const char16_t* name : {u"sub\\a.txt", u"report.txt", u"long name of a report.txt"}) {
        EXPECT_EQ(test::ReadFile(dir.Path(name)), "neighbour") << ToUtf8(name);
    }
    EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(u"sub.\\a.txt"))), "odd folder");
    EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(u"sub \\a.txt"))), "odd folder");
    EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(u"report.txt."))), "odd dot");
    EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(u"report.txt "))), "odd space");
    EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(u"long name of a report.txt."))), "odd long");
}

// Files a Linux program named with characters no Windows name holds: Wine
// shows each by a short name it makes up, and reaches some by the long name
// too. However handed over (the short name or the long one, a drop or the
// command line, or in a folder so named), each is refused with the message
// that names it, and the host still has every one under its own name.
TEST_F(IntakeTest, ANameWindowsCannotHoldIsRefusedAndNothingIsTouched) {
    if (!WineUnixFileName()) GTEST_SKIP() << "not under Wine: no host to make such names";
    const std::vector<std::u16string> files = {u"report:v2.txt", u"2026-12-18T10:00:00.log", u"a*b.txt",
                                               u"q?.txt",        u"say\"hi\".txt",            u"lt<gt>.txt",
                                               u"bar|x.txt",     u"back\\slash.txt",          u"ctl\u0001x.txt",
                                               u"tab\tx.txt",    u"unit\u001fx.txt"};
    std::vector<std::string> made;
    for (const std::u16string& name : files) made.push_back(ToUtf8(name));
    made.push_back("fold:er/");
    made.push_back("fold:er/in.txt");
    const HostNames host(dir, made);
    ASSERT_TRUE(host.Made());
    test::WriteFile(dir.Path(u"ok.txt"), "ok");
    const std::map<std::u16string, std::u16string> before = NamesIn(dir.folder());

    std::vector<std::u16string> handed;
    for (const std::u16string& name : files) {
        const auto found = before.find(name);
        ASSERT_NE(found, before.end()) << "Wine does not show " << ToUtf8(name);
        if (!found->second.empty()) handed.push_back(dir.Path(found->second));
        // A delimiter in the long name makes it another path, which a user could not hand over.
        if (name.find(u'\\') == std::u16string::npos) handed.push_back(dir.Path(name));
    }
    const auto folder = before.find(u"fold:er");
    ASSERT_NE(folder, before.end());
    ASSERT_FALSE(folder->second.empty());
    handed.push_back(dir.Path(folder->second + u"\\in.txt"));
    handed.push_back(dir.Path(u"fold:er\\in.txt"));

    for (const std::u16string& path : handed) {
        for (const bool onCommandLine : {false, true}) {
            SCOPED_TRACE(ToUtf8(path) + (onCommandLine ? " (command line)" : " (drop)"));
            HandOverAfterOk(path, onCommandLine);
            EXPECT_EQ(Listed(), (Rows{{u"ok.txt", dir.folder()}}));
            EXPECT_EQ(Shown(), Texts{FormatText(text::kNameNotTakenAsWritten, {path})});
        }
    }

    // Only the file taken in is renamed; the others keep their names.
    Click(*form->execute);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(renameLog->InMemory().Count(), 3);
    EXPECT_EQ(renameLog->InMemory().Get(0), dir.folder());
    EXPECT_EQ(renameLog->InMemory().Get(1), u"ok.txt");
    std::map<std::u16string, std::u16string> after = NamesIn(dir.folder());
    EXPECT_EQ(after.erase(std::u16string(renameLog->InMemory().Get(2))), 1u);
    after.erase(u"dovetailmoss_rename.txt");
    after.erase(u"dovetailmoss_rename.txt.lock");
    std::map<std::u16string, std::u16string> expected = before;
    expected.erase(u"ok.txt");
    std::set<std::u16string> left, wanted;
    for (const auto& [name, alias] : after) left.insert(name);
    for (const auto& [name, alias] : expected) wanted.insert(name);
    EXPECT_EQ(left, wanted);
    EXPECT_EQ(NamesIn(dir.Path(folder->first + u"\\")).count(u"in.txt"), 1u);
    for (const std::u16string& name : files) {
        const std::u16string& alias = before.at(name);
        if (!alias.empty()) {
            EXPECT_EQ(test::ReadFile(dir.Path(alias)), "odd") << ToUtf8(name);
        }
    }
}

// Files another system made under a device's name (on a Linux drive, say):
// Windows reads the path as the device, so each is refused with a message
// that names it, and stays as it is. A folder named so is a folder.
TEST_F(IntakeTest, ADevicesNameIsRefusedAndNothingIsTouched) {
    const std::u16string names[] = {u"nul.txt", u"CON.txt", u"nul", u"COM1.log", u"AUX", u"nul.long extension"};
    for (const std::u16string& name : names) odd.File(dir.Path(name), "device name");
    odd.Folder(dir.Path(u"com2"));
    odd.File(dir.Path(u"com2\\a.txt"), "in a folder");
    test::WriteFile(dir.Path(u"ok.txt"), "ok");

    struct Case {
        std::u16string path;
        bool onCommandLine;
    };
    std::vector<Case> cases;
    for (const std::u16string& name : names) cases.push_back({dir.Path(name), false});
    cases.push_back({u"nul.txt", true});
    cases.push_back({dir.Path(u"COM1.log"), true});
    // A short name that reads back as a device's.
    const std::u16string shortName = test::ShortNameOf(test::Verbatim(dir.Path(u"nul.long extension")));
    if (!shortName.empty() && shortName != u"nul.long extension") cases.push_back({dir.Path(shortName), false});
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path) + (c.onCommandLine ? " (command line)" : " (drop)"));
        HandOverAfterOk(c.path, c.onCommandLine);
        EXPECT_EQ(Listed(), (Rows{{u"ok.txt", dir.folder()}}));
        EXPECT_EQ(Shown(), Texts{FormatText(text::kNameIsDevice, {c.path})});
    }

    test::DropFiles(form->Handle(), {dir.Path(u"com2\\a.txt")});
    EXPECT_EQ(Listed(), (Rows{{u"a.txt", dir.Path(u"com2\\")}}));
    EXPECT_TRUE(Shown().empty());
    Click(*form->execute);
    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(renameLog->InMemory().Count(), 3);
    EXPECT_EQ(renameLog->InMemory().Get(1), u"a.txt");
    const std::u16string newName(renameLog->InMemory().Get(2));
    EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(u"com2\\" + newName))), "in a folder");
    ::DeleteFileW(win32::Wide(test::Verbatim(dir.Path(u"com2\\" + newName))));
    for (const std::u16string& name : names) {
        EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(name))), "device name") << ToUtf8(name);
    }
    EXPECT_EQ(test::ReadFile(dir.Path(u"ok.txt")), "ok");
}

// A logged old name that is a device's is never a target: the file and its
// entry stay, and the message names the old name.
TEST_F(IntakeTest, ARestoreToADevicesNameLeavesTheFileAndItsEntry) {
    for (const std::u16string oldName : {u"CON.txt", u"nul", u"COM1.log", u"AUX"}) {
        SCOPED_TRACE(ToUtf8(oldName));
        const std::u16string newName = u"dovetailmoss20261215-093000-00009999.txt";
        Reset();  // the window before saves its log at exit
        test::WriteFile(dir.Path(newName), "renamed");
        test::WriteFile(dir.Path(u"dovetailmoss_rename.txt"),
                        test::kBom + test::Utf16Le(dir.folder() + u"\r\n" + oldName + u"\r\n" + newName + u"\r\n"));
        form = std::make_unique<ui::TForm1>(*renameLog);
        test::DropFiles(form->Handle(), {dir.Path(newName)});
        EXPECT_EQ(Listed(), (Rows{{newName, dir.folder()}}));
        Click(*form->restore);
        EXPECT_EQ(Shown(), Texts{FormatText(text::kOldNameIsDevice, {dir.Path(newName), oldName})});
        EXPECT_EQ(renameLog->InMemory().Count(), 3);
        EXPECT_EQ(test::ReadFile(dir.Path(newName)), "renamed");
        EXPECT_FALSE(test::Exists(test::Verbatim(dir.Path(oldName))));
    }
}

// The look-up matches names as the file system does: a soft hyphen, which a
// linguistic comparison skips, makes another name.
TEST_F(IntakeTest, ALookAlikeNameIsNotInTheLogAndTheRealFileStillRestores) {
    test::WriteFile(dir.Path(u"report.txt"), "real");
    test::DropFiles(form->Handle(), {dir.Path(u"report.txt")});
    Click(*form->execute);
    ASSERT_EQ(renameLog->InMemory().Count(), 3);
    const std::u16string newName(renameLog->InMemory().Get(2));
    const std::u16string lookAlike =
        newName.substr(0, newName.size() - 4) + u"\u00AD" + newName.substr(newName.size() - 4);
    test::WriteFile(dir.Path(lookAlike), "impostor");

    test::DropFiles(form->Handle(), {dir.Path(lookAlike)});
    Click(*form->restore);
    EXPECT_EQ(Shown(), Texts{u"メモリー上に保存されていません。中断します"});
    EXPECT_EQ(test::ReadFile(dir.Path(lookAlike)), "impostor");
    EXPECT_FALSE(test::Exists(dir.Path(u"report.txt")));
    EXPECT_EQ(renameLog->InMemory().Count(), 3);

    test::DropFiles(form->Handle(), {dir.Path(newName)});
    Click(*form->restore);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(test::ReadFile(dir.Path(u"report.txt")), "real");
    EXPECT_EQ(renameLog->InMemory().Count(), 0);
}

}  // namespace
}  // namespace dtm
