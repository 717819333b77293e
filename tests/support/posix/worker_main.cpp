/*
 * Hands RunWorker the arguments as UTF-16 and exits with its result.
 */
#include "support/worker_main.h"

#include "fileops/utf.h"

int main(int argc, char** argv) {
    std::vector<std::u16string> args;
    for (int i = 1; i < argc; ++i) args.push_back(dtm::FromUtf8(argv[i]));
    return dtm::test::RunWorker(args);
}
