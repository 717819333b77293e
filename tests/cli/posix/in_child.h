// Runs part of a test in a child process: as another user, or in a working
// folder the test process must keep out of.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace dtm::test {

// Runs body in a child process; its exit status is 0 when body returned
// true. Nothing but that status leaves the child.
inline int InChild(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child == -1) return -1;
    if (child == 0) {
        try {
            ::_exit(body() ? 0 : 4);
        } catch (...) {
            ::_exit(5);
        }
    }
    int wait = 0;
    if (::waitpid(child, &wait, 0) != child || !WIFEXITED(wait)) return -1;
    return WEXITSTATUS(wait);
}

// Runs body in a child process as the user nobody (the tests run as root),
// the console program then being a copy that user may run, in a folder of
// its own (the build's folder may be closed to that user).
inline int AsNobody(const std::function<bool()>& body) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("dtm-cli-copy-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path copy = folder / "dovetailmoss-cli";
    fs::copy_file(FsPath(BuiltCli()), copy, fs::copy_options::overwrite_existing);
    const fs::perms all = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                          fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(copy, all);
    fs::permissions(folder, all);
    const int status = InChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return false;
        ::setenv("DTM_CLI", copy.c_str(), 1);
        return body();
    });
    fs::remove_all(folder);
    return status;
}

}  // namespace dtm::test
