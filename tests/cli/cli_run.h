// Runs the built console program as a process of its own, in a working
// folder of the test's choosing, and keeps what it wrote.
#pragma once

#include <string>
#include <vector>

namespace dtm::test {

struct CliResult {
    int status = -1;
    std::string out;  // UTF-8, line ends as "\n"
    std::string err;
};

// The built dovetailmoss-cli, or the one DTM_CLI names (the release's).
std::u16string BuiltCli();

// args are UTF-8 (bytes as they are, on POSIX). Standard output and error
// go to files, as in a script.
CliResult RunCli(const std::u16string& workingFolder, const std::vector<std::string>& args);

// The same with variables set in its environment ("NAME=value") and bytes on
// its standard input.
CliResult RunCliWith(const std::u16string& workingFolder, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, const std::string& input);

// This test process's id, as the lock file would name it, and whether it
// is a Windows process id.
unsigned long OwnProcessId();
bool OwnProcessIdIsWindows();

// POSIX: any program (strings[0], looked up on PATH) run the same way,
// with its arguments.
CliResult RunProgram(const std::u16string& workingFolder, std::vector<std::string> strings);

}  // namespace dtm::test
