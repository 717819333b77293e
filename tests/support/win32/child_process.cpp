#include "support/child_process.h"

#include <stdexcept>

#include "fileops/decimal_text.h"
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
        out.append(c == u'"' ? 2 * backslashes + 1 : backslashes, u'\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, u'\\');
    return out + u"\"";
}

struct ChildProcess::State {
    win32::UniqueKernelHandle process;
    bool killed = false;
};

ChildProcess::ChildProcess(const std::u16string& program, const std::vector<std::u16string>& args)
    : state_(std::make_unique<State>()) {
    std::u16string commandLine = Quoted(program);
    for (const auto& a : args) commandLine += u" " + Quoted(a);
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(win32::Wide(program), win32::Wide(commandLine), nullptr, nullptr,
                          FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup, &info)) {
        throw std::runtime_error("cannot start a helper program");
    }
    state_->process.reset(info.hProcess);
    ::CloseHandle(info.hThread);
}

ChildProcess::~ChildProcess() {
    if (::WaitForSingleObject(state_->process.get(), 0) == WAIT_TIMEOUT) {
        Kill();
        Wait();
    }
}

void ChildProcess::Kill() {
    if (::TerminateProcess(state_->process.get(), 0xDEAD)) state_->killed = true;
}

int ChildProcess::Wait() {
    ::WaitForSingleObject(state_->process.get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(state_->process.get(), &code);
    return state_->killed ? -1 : static_cast<int>(code);
}

std::u16string HelperProgram(const char* utf8Path) {
    // The build gives a Unix path; Wine shows the Unix root as drive Z:.
    std::u16string path(u"Z:");
    for (const char* c = utf8Path; *c; ++c) path += *c == '/' ? u'\\' : static_cast<char16_t>(*c);
    return path;
}

std::u16string ProcessIdText() {
    return DecimalText(::GetCurrentProcessId());
}

}  // namespace dtm::test
