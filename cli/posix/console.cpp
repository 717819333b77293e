#include "cli/console.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "fileops/system_error_text.h"
#include "fileops/utf.h"

namespace dtm::cli {
namespace {

// The first write to standard output or error that failed, as errno; 0
// while none has.
int writeFailure = 0;

// A write that fails (a full disk, a reader gone away) loses the text; the
// program goes on, since its work is recorded in the log, and the failure is
// kept for the exit.
void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (writeFailure == 0) writeFailure = errno;
            return;
        }
        done += static_cast<std::size_t>(put);
    }
}

// Standard output into a pipe or a file goes out in large writes, not one a
// line: a pass over many files would otherwise spend a system call on each
// result. A terminal gets each line as it comes. What is held goes out
// before anything on standard error, so that the two keep their order when
// they share a file, and at exit.
class HeldOutput {
public:
    ~HeldOutput() { Flush(); }
    // The text as UTF-8, and a line end where asked for.
    void Write(std::u16string_view text, bool lineEnd) {
        AppendUtf8(text, bytes_);
        if (lineEnd) bytes_ += '\n';
        if (!held_ || bytes_.size() >= kHeld) Flush();
    }
    void Flush() {
        WriteAll(STDOUT_FILENO, bytes_);
        bytes_.clear();
    }

private:
    static constexpr std::size_t kHeld = 64 * 1024;
    const bool held_ = ::isatty(STDOUT_FILENO) != 1;
    std::string bytes_;
};

HeldOutput& Output() {
    static HeldOutput output;
    return output;
}

void WriteError(const std::string& bytes) {
    Output().Flush();
    WriteAll(STDERR_FILENO, bytes);
}

}  // namespace

void WriteOutputLine(std::u16string_view line) { Output().Write(line, true); }

void WriteOutputText(std::u16string_view text) { Output().Write(text, false); }

void WriteErrorLine(std::u16string_view line) { WriteError(ToUtf8(line) + "\n"); }

void WriteErrorText(std::u16string_view text) { WriteError(ToUtf8(text)); }

std::u16string FinishOutput() {
    Output().Flush();
    return writeFailure == 0 ? std::u16string() : SystemErrorText(static_cast<unsigned long>(writeFailure));
}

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
