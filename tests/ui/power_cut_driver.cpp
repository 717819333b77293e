// Drives the real window for the power-cut tests, which run natively and own
// the disk: this program only does what the user would, under Wine, and
// ends the window at the moment it is told to.
//
//   power_cut_driver run rename|restore WORKING_FOLDER LIST_FILE DELAY_MS
//     Starts the program (a copy of the built one) in the working folder
//     with the files the list names (UTF-8, one Windows path a line) on its
//     command line, as "Send To" hands them over: they are listed as a drop
//     lists them (a drop itself cannot come from another process, its block
//     being that process's memory). Then it presses 実行 or 復元 and asks
//     the window to close once the pass is over, waits up to DELAY_MS
//     milliseconds and ends the program with TerminateProcess, as a crash
//     would; a negative delay waits for the program to end on its own.
//     Prints "killed", or "ended MICROSECONDS EXIT_CODE" (the time since the
//     press), then "box TEXT" for each message box the program showed.
//
//   power_cut_driver flush FOLDER none|file|all
//     Appends to FOLDER\made.txt, a new file, and FOLDER\old.txt, one that
//     is there; "file" then flushes both with FlushFileBuffers, as the
//     program flushes its log, and "all" their folder too, as the program
//     does (FlushFolder). Prints "file ok|error CODE" and "folder ok|error
//     CODE" for the flushes made.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fileops/folder_flush.h"
#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace dtm::test {
namespace {

void Say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string Outcome(bool ok) { return ok ? "ok" : "error " + std::to_string(::GetLastError()); }

// Appends to a file, made if it is not there; returns its handle.
win32::UniqueFile Append(const std::u16string& name) {
    win32::UniqueFile file(::CreateFileW(win32::Wide(name), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    const char bytes[] = "kept";
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), bytes, sizeof bytes - 1, &written, nullptr)) {
        throw std::runtime_error("cannot write " + ToUtf8(name) + ": error " + std::to_string(::GetLastError()));
    }
    return file;
}

int Flush(const std::u16string& folder, const std::u16string& what) {
    const win32::UniqueFile made = Append(folder + u"\\made.txt");
    const win32::UniqueFile old = Append(folder + u"\\old.txt");
    if (what == u"none") return 0;
    Say("file " + Outcome(::FlushFileBuffers(made.get()) && ::FlushFileBuffers(old.get())));
    if (what == u"file") return 0;
    const FileError error = FlushFolder(folder);
    Say("folder " + (error ? "error " + std::to_string(error.code()) : std::string("ok")));
    return 0;
}

int Run(const std::u16string& command, const std::u16string& workingFolder, const std::u16string& list, long delayMs) {
    std::vector<std::u16string> files;
    std::istringstream lines(ReadFile(list));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) files.push_back(FromUtf8(line));
    }
    const ProgramCopy program;
    ProgramRun run(program.exe, workingFolder, files);
    LARGE_INTEGER frequency, start, end;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    // The press is sent from a thread of its own, which the window answers
    // once the pass is over; that thread then asks for the exit, with its
    // save of the log (a close during the pass would stop it). A press cut
    // short by the end of the program returns all the same; a cut made
    // before the press, while this thread was still starting, leaves no
    // window to press in, which is no failure either.
    const wchar_t* button = command == u"restore" ? L"復元" : L"実行";
    std::thread presser([&run, button] {
        try {
            run.Press(button);
        } catch (const std::exception& e) {
            if (::IsWindow(run.Window())) Say(std::string("failed: ") + e.what());
            return;
        }
        ::PostMessageW(run.Window(), WM_CLOSE, 0, 0);
    });
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{presser};
    if (run.EndedWithin(delayMs < 0 ? 600000 : static_cast<DWORD>(delayMs))) {
        ::QueryPerformanceCounter(&end);
        const long long micros = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
        Say("ended " + std::to_string(micros) + " " + std::to_string(run.ExitCode()));
    } else if (delayMs < 0) {
        Say("the program did not end within 600 s");
        return 1;
    } else {
        run.Kill();
        Say("killed");
    }
    for (const ShownBox& box : run.boxes->Take()) Say("box " + ToUtf8(box.text));
    return 0;
}

int Main(const std::vector<std::u16string>& args) {
    if (args.size() == 5 && args[0] == u"run") {
        return Run(args[1], args[2], args[3], std::wcstol(win32::Wide(args[4]), nullptr, 10));
    }
    if (args.size() == 3 && args[0] == u"flush") return Flush(args[1], args[2]);
    Say("usage: power_cut_driver run rename|restore WORKING_FOLDER LIST_FILE DELAY_MS | flush FOLDER none|file|all");
    return 2;
}

}  // namespace
}  // namespace dtm::test

int wmain(int argc, wchar_t** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(dtm::win32::FromWide(argv[i]));
    try {
        return dtm::test::Main(args);
    } catch (const std::exception& e) {
        dtm::test::Say(std::string("failed: ") + e.what());
        return 1;
    }
}
