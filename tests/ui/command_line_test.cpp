// Files handed to the window on its command line, against the rows a drop
// of the same paths gives.
#include <filesystem>

#include "drop.h"
#include "fileops/win32/wide.h"
#include "form_fixture.h"
#include "support/child_process.h"
#include "ui/command_line.h"

namespace dtm {
namespace {

using Rows = std::vector<std::pair<std::u16string, std::u16string>>;

class CommandLineTest : public test::FormFixture {};

TEST_F(CommandLineTest, FilesOnTheCommandLineGiveTheRowsADropGives) {
    std::u16string deep = dir.folder();
    while (deep.size() < 300) deep += u"subfolder\\";
    std::filesystem::create_directories(test::FsPath(deep));
    const std::u16string longPath = deep + u"長い.txt";
    for (const std::u16string& path : {dir.Path(u"a.txt"), dir.Path(u"報告 書.pdf"), dir.Path(u"c"), longPath}) {
        test::WriteFile(path, "x");
    }
    std::filesystem::create_directory(test::FsPath(dir.Path(u"folder")));

    // The same paths in both: full ones, as the shell gives them.
    const std::vector<std::u16string> paths{dir.Path(u"a.txt"), dir.Path(u"folder"), dir.Path(u"報告 書.pdf"),
                                            dir.Path(u"gone.txt"), longPath, dir.Path(u"c")};
    test::DropFiles(form->Handle(), paths);
    const Rows dropped = Listed();
    EXPECT_EQ(dropped, (Rows{{u"a.txt", dir.folder()}, {u"報告 書.pdf", dir.folder()}, {u"長い.txt", deep},
                             {u"c", dir.folder()}}));

    // On the command line, quoted as a shell would; "c" relative to the working folder.
    std::u16string commandLine = test::Quoted(u"C:\\Program Files\\dovetailmoss\\dovetailmoss.exe");
    for (std::size_t i = 0; i + 1 < paths.size(); ++i) commandLine += u" " + test::Quoted(paths[i]);
    commandLine += u" c";
    form->Button4Click();
    form->ListFiles(ui::CommandLineFiles(win32::Wide(commandLine)));
    EXPECT_EQ(Listed(), dropped);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(CommandLineTest, WithoutArgumentsThereAreNoFiles) {
    for (const wchar_t* commandLine : {L"", L"dovetailmoss.exe", L"\"C:\\dovetailmoss\\dovetailmoss.exe\"   "}) {
        EXPECT_TRUE(ui::CommandLineFiles(commandLine).empty());
    }
}

}  // namespace
}  // namespace dtm
