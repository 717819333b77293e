#include "cli/console.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "fileops/system_error_text.h"
#include "fileops/utf.h"

namespace dtm::cli {
namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return ::GetConsoleMode(handle, &mode) != 0;
}

// The first write to standard output or error that failed, as
// GetLastError gave it; 0 while none has.
DWORD writeFailure = 0;

void WriteFailed() {
    const DWORD code = ::GetLastError();
    if (writeFailure == 0) writeFailure = code != 0 ? code : ERROR_WRITE_FAULT;
}

// A console shows UTF-16 as it is; a pipe or a file gets UTF-8. A write that
// fails (a full disk, a reader gone away) loses the text; the work is
// recorded in the log, and the failure is kept for the exit.
void Write(DWORD which, std::u16string_view text) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    if (IsConsole(handle)) {
        while (!text.empty()) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 8192));
            if (!::WriteConsoleW(handle, text.data(), chunk, &written, nullptr) || written == 0) return WriteFailed();
            text.remove_prefix(written);
        }
        return;
    }
    const std::string bytes = ToUtf8(text);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
        if (!::WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) return WriteFailed();
        done += written;
    }
}

}  // namespace

void WriteOutputLine(std::u16string_view line) { Write(STD_OUTPUT_HANDLE, std::u16string(line) + u"\r\n"); }

void WriteOutputText(std::u16string_view text) { Write(STD_OUTPUT_HANDLE, std::u16string(text)); }

void WriteErrorLine(std::u16string_view line) { Write(STD_ERROR_HANDLE, std::u16string(line) + u"\r\n"); }

void WriteErrorText(std::u16string_view text) { Write(STD_ERROR_HANDLE, text); }

std::u16string FinishOutput() { return writeFailure == 0 ? std::u16string() : SystemErrorText(writeFailure); }

bool ReadStandardInput(std::string& bytes, std::u16string& error) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(input, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_BROKEN_PIPE) return true;  // the writer is done
            error = SystemErrorText(code);
            return false;
        }
        if (got == 0) return true;
        bytes.append(buffer, got);
    }
}

bool ErrorIsTerminal() { return IsConsole(::GetStdHandle(STD_ERROR_HANDLE)); }

bool OutputIsTerminal() { return IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)); }

}  // namespace dtm::cli
