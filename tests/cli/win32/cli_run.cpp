#include "cli_run.h"

#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "support/child_process.h"
#include "support/win32/start_process.h"
#include "support/temp_dir.h"

namespace dtm::test {
namespace {

// A handle the program inherits as one of its standard handles.
win32::UniqueFile Inheritable(const std::u16string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    win32::UniqueFile file(::CreateFileW(win32::Wide(path), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("cannot open a standard handle for the program");
    return file;
}

std::string WithoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

unsigned long OwnProcessId() { return ::GetCurrentProcessId(); }
bool OwnProcessIdIsWindows() { return true; }

std::u16string BuiltCli() {
    const char* chosen = std::getenv("DTM_CLI");
    return chosen && *chosen ? FromUtf8(chosen) : HelperProgram(DTM_CLI_PATH);
}

CliResult RunCli(const std::u16string& workingFolder, const std::vector<std::string>& args) {
    const TempDir outputs;
    const std::u16string program = BuiltCli();
    std::u16string commandLine = Quoted(program);
    for (const auto& a : args) commandLine += u" " + Quoted(FromUtf8(a));
    CliResult result;
    {
        const win32::UniqueFile in = Inheritable(u"NUL", GENERIC_READ, OPEN_EXISTING);
        const win32::UniqueFile out = Inheritable(outputs.Path(u"out"), GENERIC_WRITE, CREATE_ALWAYS);
        const win32::UniqueFile err = Inheritable(outputs.Path(u"err"), GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in.get();
        startup.hStdOutput = out.get();
        startup.hStdError = err.get();
        // No console: the program writes to its files as it would to a pipe,
        // and no console host outlives it.
        const PROCESS_INFORMATION info =
            StartProcess(program, commandLine, true, DETACHED_PROCESS, workingFolder, startup, "the console program");
        const win32::UniqueKernelHandle process(info.hProcess);
        ::CloseHandle(info.hThread);
        ::WaitForSingleObject(process.get(), INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process.get(), &code);
        result.status = static_cast<int>(code);
    }
    // Lines end in CR LF on Windows.
    result.out = WithoutCarriageReturns(ReadFile(outputs.Path(u"out")));
    result.err = WithoutCarriageReturns(ReadFile(outputs.Path(u"err")));
    return result;
}

}  // namespace dtm::test
