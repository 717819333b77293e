/*
 * Runs the forgetful file system as a child process and ties its life to an object. The
 * constructor starts the program and waits until the kernel lists the mount; Cut() then talks to
 * it through a control file inside the mount, writing a command and reading back a text report
 * that ReportValue() picks apart. Unmount() detaches the mount and reaps the child. The child's
 * pid is the shared state: -1 means there is nothing left to unmount or wait for.
 */
#include "forgetful_mount.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace dtm::test {

namespace {

std::string SystemText(int error) { return std::string(std::strerror(error)) + " (errno " + std::to_string(error) + ")"; }

// The argument pointers lead into args, which is taken by value so that its strings are writable
// and live until the spawn has returned. posix_spawnp searches PATH and returns its error number
// instead of setting errno.
pid_t Start(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (started != 0) throw std::runtime_error("cannot start " + args[0] + ": " + SystemText(started));
    return pid;
}

// A signal that interrupts the wait only starts it again. A child ended by a signal gives 128 plus
// its number, as in a shell: SIGKILL, 9, gives 137, so zero still means a clean exit.
int Finish(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Whether the kernel lists a file system mounted at the path.
bool Mounted(const std::filesystem::path& at) {
    std::ifstream mounts("/proc/self/mountinfo");
    std::string line;
    // The spaces make the path match as a whole field of the line: "/tmp/a" must not be found in
    // "/tmp/ab".
    const std::string wanted = " " + at.string() + " ";
    while (std::getline(mounts, line)) {
        if (line.find(wanted) != std::string::npos && line.find("fuse.forgetful") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

std::string ForgetfulUnusable() {
    const int fd = ::open("/dev/fuse", O_RDWR);
    if (fd < 0) return "/dev/fuse cannot be opened: " + SystemText(errno);
    ::close(fd);
    if (std::system("command -v fusermount3 >/dev/null 2>&1") != 0) return "fusermount3 is not installed (package fuse3)";
    return {};
}

ForgetfulMount::ForgetfulMount(const std::filesystem::path& underneath, const std::filesystem::path& mountPoint)
    : mountPoint_(std::filesystem::canonical(mountPoint)) {
    // The kernel lists mounts by their resolved path, so a mount point given through a symbolic
    // link would not be found by Mounted() without canonical().
    pid_ = Start({DTM_FORGETFUL_FS, std::filesystem::canonical(underneath).string(), mountPoint_.string()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!Mounted(mountPoint_)) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has just been reaped, so its pid must not be waited for or killed again.
            pid_ = -1;
            throw std::runtime_error("the forgetful file system ended before it was mounted, status " + std::to_string(status));
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // The destructor does not run when a constructor throws, so the child has to be ended
            // here.
            Unmount();
            throw std::runtime_error("the forgetful file system was not mounted within 30 s");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

ForgetfulMount::~ForgetfulMount() { Unmount(); }

std::string ForgetfulMount::Cut(std::uint64_t seed) {
    const std::string control = (mountPoint_ / ".power").string();
    const int fd = ::open(control.c_str(), O_RDWR);
    if (fd < 0) throw std::runtime_error("cannot open " + control + ": " + SystemText(errno));
    const std::string command = "cut " + std::to_string(seed) + "\n";
    if (::write(fd, command.data(), command.size()) != static_cast<ssize_t>(command.size())) {
        // close() may change errno, so the reason is saved first.
        const int error = errno;
        ::close(fd);
        throw std::runtime_error("the power cut was refused: " + SystemText(error));
    }
    std::string report;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread starts at offset 0 whatever the write before did to the descriptor's own position.
        // The loop ends at the end of the report or at an error.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
        if (got <= 0) break;
        report.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    ::close(fd);
    return report;
}

void ForgetfulMount::Unmount() {
    if (pid_ < 0) return;
    // A program that still holds a file open on it keeps an ordinary unmount
    // waiting; a lazy one then detaches it all the same.
    bool unmounted = false;
    // The pauses add up to about one second: 50 attempts, 20 ms apart.
    for (int attempt = 0; attempt < 50 && !unmounted; ++attempt) {
        const pid_t umount = Start({"fusermount3", "-u", "-q", mountPoint_.string()});
        unmounted = Finish(umount) == 0;
        if (!unmounted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!unmounted) Finish(Start({"umount", "-l", mountPoint_.string()}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    // Zero means that the child is still running. Its pid or an error ends the loop, and after 30
    // s it is killed so that a test run cannot hang here.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Makes a second call do nothing, such as the destructor's after an explicit Unmount().
    pid_ = -1;
}

std::string ReportValue(const std::string& report, const std::string& name) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        // The space after the name is part of the match, so "writes" does not pick up the line
        // "writes_lost 3". The first matching line wins.
        if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
    }
    return {};
}

}  // namespace dtm::test
