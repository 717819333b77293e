// What only Windows has: files held open by another program without sharing.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "cli/console.h"
#include "cli/texts.h"
#include "cli_fixture.h"
#include "core/app_error.h"
#include "fileops/path_rules.h"
#include "fileops/system_error_text.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "support/blocked_file.h"
#include "support/child_process.h"
#include "support/win32/start_process.h"
#include "support/win32/file_system_names.h"
#include "support/win32/wine_host.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

class WindowsCliTest : public test::CliFixture {
protected:
    // The program run with a standard output it cannot write to (a file
    // opened for reading only); its exit status, and what it wrote to
    // standard error, in UTF-8 without carriage returns.
    int RunWithUnwritableOutput(const std::vector<std::string>& args, std::string& err) const {
        const test::TempDir outputs;
        test::WriteFile(outputs.Path(u"out"), "");
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        const auto open = [&](std::u16string_view name, DWORD access, DWORD disposition) {
            return win32::UniqueFile(::CreateFileW(win32::Wide(outputs.Path(name)), access,
                                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        };
        const std::u16string program = test::BuiltCli();
        std::u16string commandLine = test::Quoted(program);
        for (const auto& a : args) commandLine += u" " + test::Quoted(FromUtf8(a));
        DWORD code = 0;
        {
            const win32::UniqueFile out = open(u"out", GENERIC_READ, OPEN_EXISTING);
            const win32::UniqueFile errFile = open(u"err", GENERIC_WRITE, CREATE_ALWAYS);
            if (!out || !errFile) return -1;
            STARTUPINFOW startup{};
            startup.cb = sizeof startup;
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = out.get();
            startup.hStdOutput = out.get();
            startup.hStdError = errFile.get();
            const PROCESS_INFORMATION info = test::StartProcess(program, commandLine, true, DETACHED_PROCESS,
                                                                dir.folder(), startup, "the console program");
            const win32::UniqueKernelHandle process(info.hProcess);
            ::CloseHandle(info.hThread);
            ::WaitForSingleObject(process.get(), INFINITE);
            ::GetExitCodeProcess(process.get(), &code);
        }
        err = test::ReadFile(outputs.Path(u"err"));
        std::erase(err, '\r');
        return static_cast<int>(code);
    }
};

// Output lost is a failure: the rename is done and logged, and the program
// says why its output was lost and exits with 1.
TEST_F(WindowsCliTest, OutputThatCannotBeWrittenEndsWithAWriteError) {
    Make(u"a.txt");
    std::string err;
    EXPECT_EQ(RunWithUnwritableOutput({"rename", "a.txt"}, err), 1);
    EXPECT_EQ(test::Lines(err), std::vector<std::string>{"dovetailmoss-cli: " +
                                                         Say(say.writeError, {SystemErrorText(ERROR_ACCESS_DENIED)})});
    EXPECT_FALSE(test::Exists(dir.Path(u"a.txt")));
    EXPECT_EQ(LogLines().size(), 3u);
}

// The window says only that the file is locked; the console program gives
// the system's reason.
TEST_F(WindowsCliTest, RenameStopsAtALockedFileWithTheSystemsReason) {
    for (const char16_t* name : {u"first.txt", u"held.txt", u"third.txt"}) Make(name);
    const test::BlockedFile held(dir.Path(u"held.txt"));
    const test::CliResult result = Run({"rename", "first.txt", "held.txt", "third.txt"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(test::Lines(result.out).size(), 1u);
    EXPECT_EQ(test::Lines(result.err), std::vector<std::string>{"dovetailmoss-cli: " + PathOf(u"held.txt") + ": " +
                                                                ToUtf8(SystemErrorText(ERROR_SHARING_VIOLATION))});
    EXPECT_TRUE(Holds(u"held.txt"));
    EXPECT_TRUE(Holds(u"third.txt"));
    EXPECT_EQ(LogLines().size(), 3u);
}

TEST_F(WindowsCliTest, AShortNameIsRenamedLoggedAndRestoredUnderItsLongName) {
    Make(u"Quarterly report 2024.xlsx");
    const std::u16string shortPath = test::ShortPath(dir.Path(u"Quarterly report 2024.xlsx"));
    if (shortPath.empty()) GTEST_SKIP() << "the file system gives no short names";
    const test::CliResult renamed = Run({"rename", ToUtf8(shortPath)});
    EXPECT_EQ(renamed.status, 0) << renamed.err;
    const std::vector<std::u16string> lines = LogLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], dir.folder());
    EXPECT_EQ(lines[1], u"Quarterly report 2024.xlsx");
    EXPECT_TRUE(lines[2].ends_with(u".xlsx")) << ToUtf8(lines[2]);
    EXPECT_EQ(test::ReadFile(dir.Path(lines[2])), "Quarterly report 2024.xlsx");

    const std::u16string newShort = test::ShortPath(dir.Path(lines[2]));
    ASSERT_FALSE(newShort.empty());
    const test::CliResult restored = Run({"restore", ToUtf8(path::Name(newShort))});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(Holds(u"Quarterly report 2024.xlsx"));
    EXPECT_TRUE(LogLines().empty());
}

// Each beside the neighbour the path clean-up would make of it: the command
// stops there, before the files after it, and both stay as they are.
TEST_F(WindowsCliTest, ANameEndingInADotOrASpaceIsRefused) {
    test::VerbatimNames odd;
    odd.File(dir.Path(u"report.txt."), "odd");
    odd.File(dir.Path(u"report.txt "), "odd");
    odd.Folder(dir.Path(u"sub."));
    odd.File(dir.Path(u"sub.\\a.txt"), "odd");
    std::filesystem::create_directory(dir.root() / "sub");
    for (const char16_t* name : {u"report.txt", u"sub\\a.txt", u"first.txt"}) Make(name);
    for (const char* command : {"rename", "restore"}) {
        for (const char16_t* name : {u"report.txt.", u"report.txt ", u"sub.\\a.txt"}) {
            SCOPED_TRACE(std::string(command) + " " + ToUtf8(name));
            const test::CliResult result = Run({command, ToUtf8(name), "first.txt"});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(test::Lines(result.err),
                      std::vector<std::string>{"dovetailmoss-cli: " +
                                               Say(say.nameNotTakenAsWritten, {name})});
            EXPECT_TRUE(LogLines().empty());
            EXPECT_TRUE(Holds(u"first.txt"));
            EXPECT_TRUE(Holds(u"report.txt"));
            EXPECT_TRUE(Holds(u"sub\\a.txt"));
            for (const char16_t* oddName : {u"report.txt.", u"report.txt ", u"sub.\\a.txt"}) {
                EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(oddName))), "odd");
            }
        }
    }
}

// Files a Linux program named with characters no Windows name holds, named
// by the short names Wine shows them by or by their own: the command stops
// there, saying why, and every file keeps its name.
TEST_F(WindowsCliTest, ANameWindowsCannotHoldIsRefused) {
    if (!test::WineUnixFileName()) GTEST_SKIP() << "not under Wine: no host to make such names";
    const test::HostNames host(dir, {"report:v2.txt", "a*b.txt", "back\\slash.txt"});
    ASSERT_TRUE(host.Made());
    Make(u"first.txt");
    const std::map<std::u16string, std::u16string> before = test::NamesIn(dir.folder());
    std::vector<std::u16string> given{u"report:v2.txt"};
    for (const char16_t* name : {u"report:v2.txt", u"a*b.txt", u"back\\slash.txt"}) {
        const auto found = before.find(name);
        ASSERT_NE(found, before.end()) << "Wine does not show " << ToUtf8(name);
        ASSERT_FALSE(found->second.empty()) << "Wine gives " << ToUtf8(name) << " no short name";
        given.push_back(found->second);
    }
    for (const char* command : {"rename", "restore"}) {
        for (const std::u16string& name : given) {
            SCOPED_TRACE(std::string(command) + " " + ToUtf8(name));
            const test::CliResult result = Run({command, ToUtf8(name), "first.txt"});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(test::Lines(result.err),
                      std::vector<std::string>{"dovetailmoss-cli: " + Say(say.nameNotTakenAsWritten, {name})});
            EXPECT_TRUE(LogLines().empty());
        }
    }
    std::map<std::u16string, std::u16string> after = test::NamesIn(dir.folder());
    after.erase(u"dovetailmoss_rename.txt.lock");
    EXPECT_EQ(after, before);
}

// A file named like a device, made on the disk through its \\?\ path: the
// command stops there, saying why, and the file stays as it is.
TEST_F(WindowsCliTest, ADevicesNameIsRefused) {
    test::VerbatimNames odd;
    const char16_t* const names[] = {u"nul.txt", u"CON.txt", u"nul", u"COM1.log", u"AUX"};
    for (const char16_t* name : names) odd.File(dir.Path(name), "device name");
    Make(u"first.txt");
    for (const char* command : {"rename", "restore"}) {
        for (const char16_t* name : names) {
            SCOPED_TRACE(std::string(command) + " " + ToUtf8(name));
            const test::CliResult result = Run({command, ToUtf8(name), "first.txt"});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(test::Lines(result.err),
                      std::vector<std::string>{"dovetailmoss-cli: " + Say(say.deviceName, {name})});
            EXPECT_TRUE(LogLines().empty());
            EXPECT_TRUE(Holds(u"first.txt"));
            EXPECT_EQ(test::ReadFile(test::Verbatim(dir.Path(name))), "device name");
        }
    }
}

// The console program's output functions, against a console of this test's
// own: what a console program started from cmd or PowerShell writes to.
// A console of the test's own, in place of the one Wine gives every process;
// the standard handles are put back afterwards.
class OwnConsole {
public:
    OwnConsole() {
        ::FreeConsole();
        allocated_ = ::AllocConsole() != 0;
    }
    ~OwnConsole() {
        if (allocated_) ::FreeConsole();
        for (std::size_t i = 0; i < std::size(kStandard); ++i) ::SetStdHandle(kStandard[i], saved_[i]);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    bool allocated() const noexcept { return allocated_; }

private:
    static constexpr DWORD kStandard[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE saved_[3] = {::GetStdHandle(kStandard[0]), ::GetStdHandle(kStandard[1]), ::GetStdHandle(kStandard[2])};
    bool allocated_ = false;
};

TEST(WindowsConsoleTest, TextReachesAConsoleAsItIs) {
    // The test's own output must not go through the console it swaps for a
    // new one; under ctest it goes to a pipe.
    DWORD mode = 0;
    if (::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        GTEST_SKIP() << "the test's output is on a console; run it through ctest";
    }
    const OwnConsole console;
    ASSERT_TRUE(console.allocated());
    const win32::UniqueFile screen(::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                               CONSOLE_TEXTMODE_BUFFER, nullptr));
    ASSERT_TRUE(screen);
    ::SetStdHandle(STD_OUTPUT_HANDLE, screen.get());
    EXPECT_TRUE(cli::OutputIsTerminal());

    // Letters of no single ANSI code page, each one console cell wide: they
    // survive only if the text goes to the console as UTF-16.
    const std::u16string line = u"C:\\Фото\\Ωμέγα.txt";
    cli::WriteOutputLine(line);
    std::u16string shown(line.size() + 2, u'\0');
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(screen.get(), win32::Wide(shown),
                                              static_cast<DWORD>(shown.size()), COORD{0, 0}, &read));
    shown.resize(read);
    // The line end moved the cursor on rather than standing as text.
    EXPECT_EQ(shown, line + u"  ");
}

}  // namespace
}  // namespace dtm
