// A program started by a test, which the test may kill at any moment.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dtm::test {

class ChildProcess {
public:
    ChildProcess(const std::u16string& program, const std::vector<std::u16string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Ends the process at once, as a crash or a power cut would for it.
    void Kill();
    // Waits for the end; the exit code, or -1 when it was killed.
    int Wait();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The helper programs built beside the tests.
std::u16string HelperProgram(const char* utf8Path);

// Windows only: an argument quoted for a command line, the way the C runtime and
// CommandLineToArgvW split it again.
std::u16string Quoted(const std::u16string& arg);

// This process's id in decimal, as the program puts it in temporary names.
std::u16string ProcessIdText();

}  // namespace dtm::test
