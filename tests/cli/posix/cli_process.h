// The console program started as a process of its own that the test does
// not wait for: it goes on while the test does other things, and its
// output goes to files the test can read meanwhile.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"
#include "fileops/utf.h"
#include "support/temp_dir.h"

extern char** environ;

namespace dtm::test {

class CliProcess {
public:
    CliProcess(const std::u16string& workingFolder, std::vector<std::string> args) {
        args.insert(args.begin(), ToUtf8(BuiltCli()));
        std::vector<char*> argv;
        for (auto& s : args) argv.push_back(s.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, ToUtf8(outputs_.Path(u"out")).c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::posix_spawn_file_actions_addopen(&actions, 2, ToUtf8(outputs_.Path(u"err")).c_str(),
                                           O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::posix_spawn_file_actions_addchdir_np(&actions, ToUtf8(workingFolder).c_str());
        const int started = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        ::posix_spawn_file_actions_destroy(&actions);
        if (started != 0) throw std::runtime_error("cannot start " + args[0] + ": error " + std::to_string(started));
    }
    ~CliProcess() { Kill(); }
    CliProcess(const CliProcess&) = delete;
    CliProcess& operator=(const CliProcess&) = delete;

    pid_t pid() const noexcept { return pid_; }
    // Ends it at once, as a crash would, and waits until it is gone.
    void Kill() {
        if (Ended()) return;
        ::kill(pid_, SIGKILL);
        int wait = 0;
        ::waitpid(pid_, &wait, 0);
        status_ = 128 + SIGKILL;
    }
    // Whether it has ended (its status then kept), without waiting.
    bool Ended() {
        if (status_ >= 0) return true;
        int wait = 0;
        if (::waitpid(pid_, &wait, WNOHANG) != pid_) return false;
        status_ = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
        return true;
    }
    // Waits up to timeout for it to end; true if it did.
    bool EndedWithin(std::chrono::milliseconds timeout) {
        return Within(timeout, [this] { return Ended(); });
    }
    // Its exit status, once Ended says so; -1 before.
    int status() const noexcept { return status_; }
    std::string Out() const { return ReadFile(outputs_.Path(u"out")); }
    std::string Err() const { return ReadFile(outputs_.Path(u"err")); }

    // Polls until done says yes, or the time is up; its last answer.
    template <class Done>
    static bool Within(std::chrono::milliseconds timeout, Done done) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    TempDir outputs_;
    pid_t pid_ = -1;
    int status_ = -1;
};

}  // namespace dtm::test
