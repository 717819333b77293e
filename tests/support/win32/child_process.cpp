/*
 * Starts helper processes through CreateProcessW and lets a test kill them or wait for their exit
 * code. Windows passes one command line instead of a list, so Quoted wraps each argument in a way
 * that the usual argument parsing undoes. StartProcess leaves both handles in its result to the
 * caller; ChildProcess closes the thread's at once and keeps the process's for Kill, Wait and the
 * destructor.
 */
#include "support/child_process.h"
#include "support/win32/start_process.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "fileops/decimal_text.h"
#include "fileops/system_error_text.h"
#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"

namespace dtm::test {

// Backslashes are literal unless they come before a quote, where each must be doubled.
std::u16string Quoted(const std::u16string& arg) {
    std::u16string out = u"\"";
    std::size_t backslashes = 0;
    for (const char16_t c : arg) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Two backslashes before a quote become five, two pairs and one that escapes the quote;
        // before another character they stay two.
        out.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        out += c;
    }
    // Backslashes at the end come before the closing quote, so they are doubled as well.
    out.append(2 * backslashes, u'\\');
    return out + u"\"";
}

namespace {
// The pause after a failed try grows with its number: 100, 200, then 300 milliseconds.
constexpr int kStartAttempts = 3;
}  // namespace

PROCESS_INFORMATION StartProcess(const std::u16string& program, const std::u16string& commandLine, bool inheritHandles,
                                 DWORD flags, const std::u16string& workingFolder, STARTUPINFOW& startup,
                                 const std::string& what) {
    std::string failures;
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line it is given.
        std::u16string line = commandLine;
        if (::CreateProcessW(win32::Wide(program), win32::Wide(line), nullptr, nullptr, inheritHandles ? TRUE : FALSE,
                             flags, nullptr, workingFolder.empty() ? nullptr : win32::Wide(workingFolder), &startup,
                             &info)) {
            return info;
        }
        // Read at once, before another system call can replace it.
        const DWORD code = ::GetLastError();
        failures += (failures.empty() ? "" : "; ") + std::to_string(code) + " " + ToUtf8(SystemErrorText(code));
        std::fprintf(stderr, "starting %s failed (try %d): %s\n", ToUtf8(program).c_str(), attempt, failures.c_str());
        ::Sleep(100 * attempt);
    }
    throw std::runtime_error("cannot start " + what + " " + ToUtf8(program) + " after " +
                             std::to_string(kStartAttempts) + " tries, the system said: " + failures);
}

struct ChildProcess::State {
    win32::UniqueKernelHandle process;
    bool killed = false;
};

ChildProcess::ChildProcess(const std::u16string& program, const std::vector<std::u16string>& args)
    : state_(std::make_unique<State>()) {
    std::u16string commandLine = Quoted(program);
    for (const auto& a : args) commandLine += u" " + Quoted(a);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const PROCESS_INFORMATION info = StartProcess(program, commandLine, false, DETACHED_PROCESS, {}, startup, "the helper program");
    state_->process.reset(info.hProcess);
    ::CloseHandle(info.hThread);
}

ChildProcess::~ChildProcess() {
    // A wait of zero only asks whether the process still runs; one that has ended needs no kill.
    if (::WaitForSingleObject(state_->process.get(), 0) == WAIT_TIMEOUT) {
        Kill();
        Wait();
    }
}

void ChildProcess::Kill() {
    // Terminating a process that has already ended fails, so killed stays false and Wait gives the
    // code it ended with.
    if (::TerminateProcess(state_->process.get(), 0xDEAD)) state_->killed = true;
}

int ChildProcess::Wait() {
    ::WaitForSingleObject(state_->process.get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(state_->process.get(), &code);
    // A killed child gives -1, as it does on POSIX, and not the code passed to TerminateProcess.
    return state_->killed ? -1 : static_cast<int>(code);
}

std::u16string HelperProgram(const char* utf8Path) {
    // The build gives a Unix path; Wine shows the Unix root as drive Z:.
    std::u16string path(u"Z:");
    // For example, /tmp/a becomes Z:\tmp\a.
    for (const char* c = utf8Path; *c; ++c) path += *c == '/' ? u'\\' : static_cast<char16_t>(*c);
    return path;
}

std::u16string ProcessIdText() {
    return DecimalText(::GetCurrentProcessId());
}

}  // namespace dtm::test
