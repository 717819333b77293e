/*
 * Runs a program as a child process, waits for it to end, and hands back its exit status with what
 * it wrote. The public runners only put together an argument list and environment settings; all of
 * them go through Spawn, which does the work. Input and output pass through files in a temporary
 * folder, so a child that writes a lot never blocks on a pipe nobody reads. There is no time
 * limit: a child that hangs holds up the test that started it.
 */
#include "cli_run.h"
#include "posix/traced_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "fileops/utf.h"
#include "support/temp_dir.h"

extern char** environ;

namespace dtm::test {

unsigned long OwnProcessId() { return static_cast<unsigned long>(::getpid()); }
bool OwnProcessIdIsWindows() { return false; }

std::u16string BuiltCli() {
    // A variable that is set but empty counts as not set, and the path given at build time is
    // used.
    const char* chosen = std::getenv("DTM_CLI");
    return FromUtf8(chosen && *chosen ? chosen : DTM_CLI_PATH);
}

namespace {

// Runs the program strings[0] names; environment: settings that replace
// the inherited ones of the same name; input: its standard input.
CliResult Spawn(const std::u16string& workingFolder, std::vector<std::string> strings,
                std::vector<std::string> environment, const std::string& input) {
    const TempDir outputs;
    WriteFile(outputs.Path(u"in"), input);
    const std::string in = ToUtf8(outputs.Path(u"in"));
    const std::string out = ToUtf8(outputs.Path(u"out"));
    const std::string err = ToUtf8(outputs.Path(u"err"));
    // These pointers lead into strings, and those of envp into environment, so neither vector may
    // change before the spawn.
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& s : environment) envp.push_back(s.data());
    for (char** inherited = environ; *inherited; ++inherited) {
        const std::string_view variable(*inherited);
        // The name keeps its "=", so that only whole names match: an inherited "DTM=1" gives
        // "DTM=", which a setting "DTM_CLI=x" does not start with, and both are passed on.
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const auto& set : environment) replaced = replaced || std::string_view(set).starts_with(name);
        if (!replaced) envp.push_back(*inherited);
    }
    envp.push_back(nullptr);

    // The actions are carried out in the order added, so the three files are opened before the
    // child changes to its working folder.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addchdir_np(&actions, ToUtf8(workingFolder).c_str());
    pid_t pid = -1;
    const int started = ::posix_spawnp(&pid, strings[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    // The spawn returns its error number directly. A program that cannot start throws, so it is
    // not mistaken for one that ran and failed.
    if (started != 0) throw std::runtime_error("cannot start " + strings[0]);
    int wait = 0;
    ::waitpid(pid, &wait, 0);

    CliResult result;
    // An exit status is 0 to 255, so -1 can only mean that a signal ended the child.
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    result.out = ReadFile(outputs.Path(u"out"));
    result.err = ReadFile(outputs.Path(u"err"));
    return result;
}

std::vector<std::string> CliWith(const std::vector<std::string>& args) {
    std::vector<std::string> strings{ToUtf8(BuiltCli())};
    strings.insert(strings.end(), args.begin(), args.end());
    return strings;
}

}  // namespace

CliResult RunCli(const std::u16string& workingFolder, const std::vector<std::string>& args) {
    return Spawn(workingFolder, CliWith(args), {}, {});
}

CliResult RunCliWith(const std::u16string& workingFolder, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, const std::string& input) {
    return Spawn(workingFolder, CliWith(args), environment, input);
}

CliResult RunProgram(const std::u16string& workingFolder, std::vector<std::string> strings) {
    return Spawn(workingFolder, std::move(strings), {}, {});
}

CliResult RunTracedCli(const std::u16string& workingFolder, const std::vector<std::string>& args,
                       const std::u16string& trace) {
    // The trace goes to a file of its own, which keeps the standard error in the result the
    // program's alone.
    std::vector<std::string> strings{"strace", "-f", "-y", "-qq", "-o", ToUtf8(trace),
                                     "-e", "trace=" + std::string(kTracedCalls), ToUtf8(BuiltCli())};
    // Placed after the program's path, these are its arguments and not options of strace.
    strings.insert(strings.end(), args.begin(), args.end());
    // The leak check stops a traced program: it traces the program itself.
    return Spawn(workingFolder, std::move(strings), {"ASAN_OPTIONS=detect_leaks=0"}, {});
}

}  // namespace dtm::test
