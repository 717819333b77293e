// The console program's entry on POSIX systems, where names are bytes.
#include <csignal>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "fileops/utf.h"

int main(int argc, char** argv) {
    // A reader that goes away must not end a pass halfway: the pass goes on
    // and its results stay in the log.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<dtm::cli::Argument> args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view bytes(argv[i]);
        std::u16string text = dtm::FromUtf8(bytes);
        // The UTF-16 log holds a name without loss only when it is UTF-8.
        const bool encodable = dtm::ToUtf8(text) == bytes;
        args.push_back({std::move(text), encodable});
    }
    return dtm::cli::RunConsoleProgram(args);
}
