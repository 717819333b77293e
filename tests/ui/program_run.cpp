/*
 * Starts a program as a child process, waits for its window, then drives it with window messages
 * and watches its end through the process handle. The constructor finds the window that Press,
 * PressLater and Close send to. Calls that cannot do their work throw std::runtime_error; the
 * destructor ends a process that still runs.
 */
#include "program_run.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "fileops/win32/wide.h"
#include "find_window.h"
#include "support/child_process.h"
#include "support/win32/start_process.h"

namespace dtm::test {
std::u16string BuiltProgram() {
    // DTM_PROGRAM names another copy to test, such as the release's.
    wchar_t chosen[MAX_PATH] = {};
    // An unset or empty variable gives length 0, which leads to the path compiled in.
    if (::GetEnvironmentVariableW(L"DTM_PROGRAM", chosen, MAX_PATH) > 0) {
        return win32::FromWide(chosen);
    }
    return HelperProgram(DTM_PROGRAM_PATH);
}

// The member initialisers set folder, then exe, before this body runs; a failed copy throws.
ProgramCopy::ProgramCopy() { std::filesystem::copy_file(FsPath(BuiltProgram()), FsPath(exe)); }

ProgramRun::ProgramRun(const std::u16string& exe, const std::u16string& workingFolder,
                       const std::vector<std::u16string>& args) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::u16string commandLine = u"\"" + exe + u"\"";
    for (const auto& arg : args) commandLine += u" " + Quoted(arg);
    info = test::StartProcess(exe, commandLine, false, 0, workingFolder, startup, "the program");
    process_.reset(info.hProcess);
    ::CloseHandle(info.hThread);
    // Made before the wait for the window, so it is already there if a message box comes up during
    // start-up.
    boxes = std::make_unique<DialogCatcher>(info.dwProcessId);
    // 500 tries 20 ms apart: about 10 seconds in all.
    for (int i = 0; i < 500 && !window_; ++i) {
        window_ = FindVisibleWindow(info.dwProcessId, L"TForm1");
        if (!window_) ::Sleep(20);
    }
    if (!window_) throw std::runtime_error("the program's window did not appear");
}

ProgramRun::~ProgramRun() {
    // A zero wait that times out means the process is still running.
    if (process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_.get(), 1);
        ::WaitForSingleObject(process_.get(), 5000);
    }
}

RECT ProgramRun::WindowRect() const {
    RECT r{};
    ::GetWindowRect(window_, &r);
    return r;
}

namespace {

// What a button sends its window when clicked, handed to deliver.
template <typename Deliver>
void Click(HWND window, const wchar_t* caption, Deliver deliver) {
    const HWND button = ::FindWindowExW(window, nullptr, L"Button", caption);
    if (!button) throw std::runtime_error("no such button");
    // The message goes straight to the window, past the button, so even a disabled button's
    // command is delivered.
    deliver(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(button), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

void ProgramRun::Press(const wchar_t* caption) const {
    // Sent, so the handler has run on return.
    Click(window_, caption, ::SendMessageW);
}

void ProgramRun::PressLater(const wchar_t* caption) const { Click(window_, caption, ::PostMessageW); }

bool ProgramRun::EndedWithin(DWORD timeoutMs) const {
    return ::WaitForSingleObject(process_.get(), timeoutMs) == WAIT_OBJECT_0;
}

void ProgramRun::Kill() {
    if (!::TerminateProcess(process_.get(), 1)) {
        // Read at once, before the wait below can overwrite it.
        const DWORD error = ::GetLastError();
        // A process that has just ended on its own is refused with access denied.
        if (::WaitForSingleObject(process_.get(), 0) != WAIT_OBJECT_0) {
            throw std::runtime_error("the program could not be killed: error " + std::to_string(error));
        }
    }
    // TerminateProcess only begins the end and returns, so the process is gone only when its
    // handle is signalled.
    if (::WaitForSingleObject(process_.get(), 20000) != WAIT_OBJECT_0) {
        throw std::runtime_error("the program did not end when killed: error " + std::to_string(::GetLastError()));
    }
}

DWORD ProgramRun::ExitCode() const {
    // Stays 1, a failure, if the query fails. A process still running reports 259 (STILL_ACTIVE),
    // so wait for its end first.
    DWORD code = 1;
    ::GetExitCodeProcess(process_.get(), &code);
    return code;
}

DWORD ProgramRun::Close() {
    ::PostMessageW(window_, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(process_.get(), 20000) != WAIT_OBJECT_0) {
        throw std::runtime_error("the program did not end");
    }
    return ExitCode();
}

}  // namespace dtm::test
