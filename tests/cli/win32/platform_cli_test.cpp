// What only Windows has: files held open by another program without sharing.
#include <gtest/gtest.h>

#include <windows.h>

#include "cli/console.h"
#include "cli_fixture.h"
#include "fileops/system_error_text.h"
#include "core/user_texts.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "support/blocked_file.h"

namespace dtm {
namespace {

class WindowsCliTest : public test::CliFixture {};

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
