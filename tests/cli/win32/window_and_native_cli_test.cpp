// The window under Wine and the native console program of the same machine
// on one working folder at once: each waits for the other's lock, so the log
// keeps every rename of both, and each restores what the other renamed.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "cli/texts.h"
#include "core/rename_log.h"
#include "fileops/decimal_text.h"
#include "fileops/utf.h"
#include "program_run.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"
#include "support/win32/wine_host.h"
#include "texts/format_text.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

using test::UnixPath;
using test::WineUnixFileName;

// The native console program: the native build's, or the one DTM_NATIVE_CLI names.
std::string NativeCli() {
    const char* chosen = std::getenv("DTM_NATIVE_CLI");
    return chosen && *chosen ? chosen : DTM_NATIVE_CLI_PATH;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::u16string Numbered(char16_t letter, int i) {
    std::u16string name(1, letter);
    const std::u16string digits = FromUtf8(std::to_string(10000 + i)).substr(1);
    return name + digits + u".txt";
}

constexpr std::u16string_view kNewPrefix = u"dovetailmoss";

class WindowAndNativeCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WineUnixFileName()) GTEST_SKIP() << "not under Wine: there is no native program beside this one";
        if (!fs::exists(fs::path(NativeCli()))) {
            FAIL() << "the native console program " << NativeCli()
                   << " is not built: cmake --preset native && cmake --build --preset native (or set DTM_NATIVE_CLI)";
        }
    }

    // Starts a script under the host's shell, as a native process beside
    // this one. Wine starts it with no handle to wait on: the script says
    // it is over with the file Finished() looks for.
    void StartNative(const std::string& name, const std::string& body) {
        const std::string script = "PATH=/usr/bin:/bin\ncd " + Quoted(UnixPath(dir.folder())) + " || exit 1\n" + body +
                                   "\n: > " + Quoted(UnixPath(outputs.Path(FromUtf8(name) + u".done"))) + "\n";
        test::WriteFile(outputs.Path(FromUtf8(name) + u".sh"), script);
        std::u16string commandLine = u"/bin/sh " + FromUtf8(UnixPath(outputs.Path(FromUtf8(name) + u".sh")));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(L"Z:\\bin\\sh", reinterpret_cast<wchar_t*>(commandLine.data()), nullptr, nullptr, FALSE,
                              0, nullptr, nullptr, &startup, &info)) {
            FAIL() << "cannot start the native shell: error " << ::GetLastError();
        }
        if (info.hProcess) ::CloseHandle(info.hProcess);
        if (info.hThread) ::CloseHandle(info.hThread);
    }

    // Waits for the script to end; false when it did not within the time.
    bool Finished(const std::string& name) const {
        for (int i = 0; i < 6000; ++i) {
            if (test::Exists(outputs.Path(FromUtf8(name) + u".done"))) return true;
            ::Sleep(20);
        }
        return false;
    }

    // A file the script wrote, up to its fifth line.
    std::string Output(const std::string& file) const {
        const std::u16string path = outputs.Path(FromUtf8(file));
        if (!test::Exists(path)) return "(none)";
        std::string text = test::ReadFile(path);
        std::size_t end = 0;
        for (int line = 0; line < 5 && end != std::string::npos; ++line) end = text.find('\n', end + 1);
        return end == std::string::npos ? text : text.substr(0, end + 1) + "...\n";
    }

    void TearDown() override {
        // A program that got the folders wrong may have left names Wine
        // cannot spell; the host removes them.
        if (!WineUnixFileName()) return;
        StartNative("cleanup", "rm -rf " + Quoted(UnixPath(dir.folder())));
        Finished("cleanup");
    }

    // The log's entries by new name, with their folder and old name.
    std::multimap<std::u16string, std::pair<std::u16string, std::u16string>> Entries() const {
        std::multimap<std::u16string, std::pair<std::u16string, std::u16string>> entries;
        const std::u16string log = dir.Path(kRenameLogFileName);
        if (!test::Exists(log)) return entries;
        const std::vector<std::u16string> lines = DecodeLog(test::ReadFile(log));
        for (std::size_t i = 0; i + 2 < lines.size(); i += 3) entries.emplace(lines[i + 2], std::pair(lines[i], lines[i + 1]));
        return entries;
    }

    // The names in the folder that start with prefix (and a digit, for
    // the new names, which the log's own files do not have).
    std::vector<std::u16string> Names(std::u16string_view prefix) const {
        std::vector<std::u16string> names;
        for (const auto& item : fs::directory_iterator(dir.root())) {
            std::u16string name = item.path().filename().u16string();
            const bool digit = name.size() > prefix.size() && name[prefix.size()] >= u'0' && name[prefix.size()] <= u'9';
            if (name.starts_with(prefix) && (prefix != kNewPrefix || digit)) names.push_back(std::move(name));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Every file under a new name has exactly one entry, in a folder that is
    // this one in either program's kind of path, and every entry names a file
    // that is there.
    void ExpectLogMatchesFolder() const {
        const auto entries = Entries();
        const std::u16string windowsFolder = dir.folder();
        const std::u16string unixFolder = FromUtf8(UnixPath(dir.folder()));
        int unlogged = 0, doubled = 0, elsewhere = 0, dangling = 0;
        for (const auto& name : Names(kNewPrefix)) {
            const auto count = entries.count(name);
            if (count == 0) ++unlogged;
            if (count > 1) ++doubled;
        }
        for (const auto& [newName, entry] : entries) {
            if (entry.first != windowsFolder && entry.first != unixFolder) ++elsewhere;
            if (!test::Exists(dir.Path(newName))) ++dangling;
        }
        EXPECT_TRUE(unlogged == 0 && doubled == 0 && elsewhere == 0 && dangling == 0)
            << "files under a new name: " << Names(kNewPrefix).size() << "; entries: " << entries.size()
            << "; files under a new name with no entry: " << unlogged << "; files with more than one: " << doubled
            << "; entries of another folder: " << elsewhere << "; entries whose file is not there: " << dangling;
    }

    // In /tmp, which Wine's default drive Z: reaches as Z:\tmp: both
    // programs can follow each other's folders there.
    test::TempDir dir{fs::path(u"Z:\\tmp")};
    test::TempDir outputs{fs::path(u"Z:\\tmp")};
    test::ProgramCopy program;
};

TEST_F(WindowAndNativeCliTest, OverlappingPassesKeepEveryEntryAndEachRestoresTheOther) {
    constexpr int kByWindow = 150, kByConsole = 200, kRestoredByConsole = 100;
    std::vector<std::u16string> windowFiles;
    for (int i = 0; i < kByWindow; ++i) {
        windowFiles.push_back(Numbered(u'w', i));
        test::WriteFile(dir.Path(windowFiles.back()), ToUtf8(windowFiles.back()));
    }
    for (int i = 0; i < kByConsole; ++i) test::WriteFile(dir.Path(Numbered(u'c', i)), ToUtf8(Numbered(u'c', i)));
    const std::string cli = Quoted(NativeCli());
    const std::string out = Quoted(UnixPath(outputs.folder()));

    // The window renames its files; the console program starts once the
    // window's pass has written its first entries, renames its own files
    // and gives some back.
    {
        test::ProgramRun window(program.exe, dir.folder(), windowFiles);
        StartNative("first",
                    "while [ ! -e dovetailmoss_rename.txt ]; do sleep 0.01; done\n" + cli + " rename -k c*.txt >" + out +
                        "rename.out 2>" + out + "rename.err; echo $? >" + out + "rename.status\n" + "head -n " +
                        std::to_string(kRestoredByConsole) + " " + out + "rename.out | cut -f2 | " + cli +
                        " restore -k --from - >" + out + "restore.out 2>" + out + "restore.err; echo $? >" + out +
                        "restore.status");
        const ULONGLONG start = ::GetTickCount64();
        window.Press(L"実行");
        const ULONGLONG pressed = ::GetTickCount64();
        ASSERT_TRUE(Finished("first")) << "the console program did not end";
        std::cout << "window's rename pass: " << pressed - start << " ms; console program done after "
                  << ::GetTickCount64() - start << " ms\n";
        EXPECT_EQ(window.Close(), 0u);
        EXPECT_TRUE(window.boxes->Take().empty());
    }
    EXPECT_EQ(Output("rename.status"), "0\n") << Output("rename.err");
    EXPECT_EQ(Output("restore.status"), "0\n") << Output("restore.err");
    ExpectLogMatchesFolder();
    EXPECT_EQ(Names(u"w").size(), 0u);
    EXPECT_EQ(Names(u"c").size(), static_cast<std::size_t>(kRestoredByConsole));
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kByWindow + kByConsole - kRestoredByConsole));

    // Each gives the other's files back, both at once: the console program
    // the window's, the window the console program's.
    std::vector<std::u16string> consoleNew;
    std::string windowNew;
    for (const auto& [newName, entry] : Entries()) {
        if (entry.second.starts_with(u"c")) consoleNew.push_back(newName);
        else windowNew += UnixPath(dir.folder()) + ToUtf8(newName) + "\n";
    }
    test::WriteFile(outputs.Path(u"window-new.txt"), windowNew);
    {
        test::ProgramRun window(program.exe, dir.folder(), consoleNew);
        StartNative("second", "while [ ! -e " + out + "go ]; do sleep 0.01; done\n" + cli + " restore -k --from " + out +
                                  "window-new.txt >" + out + "back.out 2>" + out + "back.err; echo $? >" + out +
                                  "back.status");
        test::WriteFile(outputs.Path(u"go"), "");
        window.Press(L"復元");
        ASSERT_TRUE(Finished("second")) << "the console program did not end";
        EXPECT_EQ(window.Close(), 0u);
        EXPECT_TRUE(window.boxes->Take().empty());
    }
    EXPECT_EQ(Output("back.status"), "0\n") << Output("back.err");
    EXPECT_EQ(Names(kNewPrefix).size(), 0u);
    EXPECT_EQ(Names(u"w").size(), static_cast<std::size_t>(kByWindow));
    EXPECT_EQ(Names(u"c").size(), static_cast<std::size_t>(kByConsole));
    EXPECT_EQ(Entries().size(), 0u);
    for (const auto& name : windowFiles) {
        if (test::ReadFile(dir.Path(name)) != ToUtf8(name)) ADD_FAILURE() << ToUtf8(name) << " holds another file";
    }
}

// The window renames thousands of files; the native console program, asked
// during that pass to give one file its old name back, is let in between
// two of the window's groups and done while the pass goes on, and the
// window's pass then ends with every one of its files renamed and logged.
TEST_F(WindowAndNativeCliTest, TheWindowsLongPassLetsTheConsoleProgramInBetweenItsGroups) {
    // Names in the working folder, short enough for one command line to hold them all.
    constexpr int kByWindow = 1000;
    std::vector<std::u16string> windowFiles;
    for (int i = 0; i < kByWindow; ++i) {
        windowFiles.push_back(u"w" + FromUtf8(std::to_string(10000 + i)).substr(1));
        test::WriteFile(dir.Path(windowFiles.back()), ToUtf8(windowFiles.back()));
    }
    test::WriteFile(dir.Path(u"late.txt"), "late");
    const std::string cli = Quoted(NativeCli());
    const std::string out = Quoted(UnixPath(outputs.folder()));
    StartNative("late", cli + " rename late.txt | cut -f2 >" + out + "late.new");
    ASSERT_TRUE(Finished("late"));
    std::string lateNew = Output("late.new");
    ASSERT_FALSE(lateNew.empty());
    lateNew.pop_back();

    test::ProgramRun window(program.exe, dir.folder(), windowFiles);
    // Once the window's pass is under way, the restore; then how many of
    // the window's files were still under their old names.
    StartNative("during", "while [ $(ls | grep -c '^dovetailmoss2') -lt 50 ]; do sleep 0.02; done\n"
                          "start=$(date +%s%N)\n"
                          "LC_ALL=C.UTF-8 " +
                              cli + " restore " + Quoted(lateNew) + " >" + out + "restore.out 2>" + out +
                              "restore.err; echo $? >" + out + "restore.status\n"
                              "echo $(( ($(date +%s%N) - start) / 1000000 )) >" + out + "restore.ms\n"
                              "ls | grep -c '^w' >" + out + "left");
    const ULONGLONG start = ::GetTickCount64();
    window.Press(L"実行");
    const ULONGLONG pass = ::GetTickCount64() - start;
    ASSERT_TRUE(Finished("during")) << "the console program did not end";
    const auto number = [this](const std::string& file) { return Output(file).substr(0, Output(file).find('\n')); };
    std::cout << "window's pass over " << kByWindow << " files: " << pass << " ms; the console program's one-file "
              << "restore during it: " << number("restore.ms") << " ms, with " << number("left")
              << " files of the window's still to rename\n";
    EXPECT_EQ(Output("restore.status"), "0\n") << Output("restore.err");
    EXPECT_NE(Output("left"), "0\n") << "the restore waited for the window's whole pass";
    // It said whom it waited for, in English, the language of its locale.
    const cli::CliTexts& say = cli::EnglishTexts();
    const std::u16string holder = FormatText(say.holderWindow, {DecimalText(window.ProcessId())});
    EXPECT_EQ(Output("restore.err"),
              "dovetailmoss-cli: " + ToUtf8(FormatText(say.waitingForLock, {holder, FromUtf8(UnixPath(dir.folder()))})) + "\n");
    EXPECT_EQ(test::ReadFile(dir.Path(u"late.txt")), "late");
    EXPECT_EQ(window.Close(), 0u);
    EXPECT_TRUE(window.boxes->Take().empty());
    EXPECT_EQ(Names(u"w").size(), 0u);
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kByWindow));
    ExpectLogMatchesFolder();
}

// The other way round: the native console program renames 20,000 files, and
// the window, asked during that pass to give one file its old name back, is
// let in between two of the console program's files; the console program's
// pass then ends with every one of its files renamed and logged.
TEST_F(WindowAndNativeCliTest, TheConsoleProgramsLongPassLetsTheWindowInBetweenItsFiles) {
    constexpr int kByConsole = 20000;
    test::WriteFile(dir.Path(u"late.txt"), "late");
    const std::string cli = Quoted(NativeCli());
    const std::string out = Quoted(UnixPath(outputs.folder()));
    StartNative("late", cli + " rename late.txt | cut -f2 >" + out + "late.new\n"
                "seq -f 'f%05g' 1 " + std::to_string(kByConsole) + " | xargs touch\nls f* >" + out + "list");
    ASSERT_TRUE(Finished("late"));
    std::string lateNew = Output("late.new");
    ASSERT_FALSE(lateNew.empty());
    lateNew.pop_back();

    test::ProgramRun window(program.exe, dir.folder(), {FromUtf8(lateNew)});
    StartNative("pass", cli + " rename --from " + out + "list >" + out + "pass.out 2>" + out + "pass.err; echo $? >" +
                            out + "pass.status");
    // Once the console program's pass is under way, the window's restore.
    for (int i = 0; i < 3000 && Names(kNewPrefix).size() < 200; ++i) ::Sleep(10);
    const ULONGLONG start = ::GetTickCount64();
    window.Press(L"復元");
    const ULONGLONG took = ::GetTickCount64() - start;
    const std::size_t left = Names(u"f").size();
    std::cout << "the window's one-file restore during the console program's pass over " << kByConsole
              << " files: " << took << " ms, with " << left << " of its files still to rename\n";
    EXPECT_GT(left, 0u) << "the window's restore waited for the console program's whole pass";
    EXPECT_EQ(test::ReadFile(dir.Path(u"late.txt")), "late");
    EXPECT_TRUE(window.boxes->Take().empty());
    ASSERT_TRUE(Finished("pass")) << "the console program did not end";
    EXPECT_EQ(Output("pass.status"), "0\n") << Output("pass.err");
    EXPECT_EQ(window.Close(), 0u);
    EXPECT_EQ(Names(u"f").size(), 0u);
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kByConsole));
    ExpectLogMatchesFolder();
}

}  // namespace
}  // namespace dtm
