/*
 * Runs a helper program as a child process that a test can kill or wait for. The constructor
 * spawns it and keeps its process id, and Wait reaps it once and caches the code. After that the
 * waited flag stops Kill and the destructor from using the id, which the system may have given to
 * another process.
 */
#include "support/child_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "fileops/decimal_text.h"
#include "fileops/utf.h"

extern char** environ;

namespace dtm::test {

struct ChildProcess::State {
    pid_t pid = -1;
    bool waited = false;
    int code = -1;
};

ChildProcess::ChildProcess(const std::u16string& program, const std::vector<std::u16string>& args)
    : state_(std::make_unique<State>()) {
    std::vector<std::string> strings{ToUtf8(program)};
    for (const auto& a : args) strings.push_back(ToUtf8(a));
    // The pointers lead into strings, which must not grow from here on.
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&state_->pid, strings[0].c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + strings[0]);
    }
}

ChildProcess::~ChildProcess() {
    if (!state_->waited) {
        Kill();
        Wait();
    }
}

void ChildProcess::Kill() {
    if (!state_->waited) ::kill(state_->pid, SIGKILL);
}

int ChildProcess::Wait() {
    if (!state_->waited) {
        int status = 0;
        ::waitpid(state_->pid, &status, 0);
        state_->waited = true;
        // A child ended by a signal, as by Kill, has no exit status and gives -1.
        state_->code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return state_->code;
}

std::u16string HelperProgram(const char* utf8Path) { return FromUtf8(utf8Path); }

std::u16string ProcessIdText() {
    return DecimalText(::getpid());
}

}  // namespace dtm::test
