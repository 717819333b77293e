/*
 * Passes the arguments after the program's name to RunWorker and exits with its result.
 */
#include "support/worker_main.h"

#include "fileops/win32/wide.h"

int wmain(int argc, wchar_t** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(dtm::win32::FromWide(argv[i]));
    return dtm::test::RunWorker(args);
}
