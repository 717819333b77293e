// The console program's entry on Windows: the arguments arrive as UTF-16.
#include <windows.h>

#include <vector>

#include "cli/commands.h"
#include "fileops/win32/wide.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<dtm::cli::Argument> args;
    for (int i = 1; i < argc; ++i) args.push_back({dtm::win32::FromWide(argv[i]), true});
    return dtm::cli::RunConsoleProgram(args);
}
