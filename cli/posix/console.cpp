#include "cli/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileops/system_error_text.h"
#include "fileops/utf.h"

namespace dtm::cli {
namespace {

// A reader that has gone away (a closed pipe) loses the text; the program
// goes on, since its work is recorded in the log, not in this output.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace

void WriteOutputLine(std::u16string_view line) { WriteAll(STDOUT_FILENO, ToUtf8(line) + "\n"); }

void WriteOutputText(std::u16string_view text) { WriteAll(STDOUT_FILENO, ToUtf8(text)); }

void WriteErrorLine(std::u16string_view line) { WriteAll(STDERR_FILENO, ToUtf8(line) + "\n"); }

void WriteErrorText(std::u16string_view text) { WriteAll(STDERR_FILENO, ToUtf8(text)); }

bool ReadStandardInput(std::string& bytes, std::u16string& error) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            error = SystemErrorText(errno);
            return false;
        }
        if (got == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

bool OutputIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace dtm::cli
