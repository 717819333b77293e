#include "cli_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "fileops/utf.h"
#include "support/temp_dir.h"

extern char** environ;

namespace dtm::test {

std::u16string BuiltCli() {
    const char* chosen = std::getenv("DTM_CLI");
    return FromUtf8(chosen && *chosen ? chosen : DTM_CLI_PATH);
}

CliResult RunCli(const std::u16string& workingFolder, const std::vector<std::string>& args) {
    return RunCliWith(workingFolder, args, {}, {});
}

CliResult RunCliWith(const std::u16string& workingFolder, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, const std::string& input) {
    const TempDir outputs;
    WriteFile(outputs.Path(u"in"), input);
    const std::string in = ToUtf8(outputs.Path(u"in"));
    // The caller's variables replace those of the same name.
    std::vector<std::string> variables = environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view variable(*e);
        const std::string_view name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const auto& set : environment) replaced = replaced || std::string_view(set).starts_with(name);
        if (!replaced) variables.emplace_back(variable);
    }
    std::vector<char*> envp;
    for (auto& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    const std::string out = ToUtf8(outputs.Path(u"out"));
    const std::string err = ToUtf8(outputs.Path(u"err"));
    std::vector<std::string> strings{ToUtf8(BuiltCli())};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addchdir_np(&actions, ToUtf8(workingFolder).c_str());
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, strings[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    if (started != 0) throw std::runtime_error("cannot start " + strings[0]);
    int wait = 0;
    ::waitpid(pid, &wait, 0);

    CliResult result;
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    result.out = ReadFile(outputs.Path(u"out"));
    result.err = ReadFile(outputs.Path(u"err"));
    return result;
}

}  // namespace dtm::test
