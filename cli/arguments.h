// What the console program was asked to do, read from its arguments.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dtm::cli {

// One command-line argument as text. A name the UTF-16 log cannot hold
// without loss (bytes that are not UTF-8, on POSIX) is not encodable; its
// text is then only for showing.
struct Argument {
    std::u16string text;
    bool encodable = true;
};

enum class Command { kHelp, kVersion, kRename, kRestore, kRestoreAll, kList, kForget };

struct Options {
    bool dryRun = false;     // -n: say what would be done, change nothing
    bool keepGoing = false;  // -k: go past a file that cannot be handled
    bool null = false;       // -0: NUL ends every field out, and every name read by --from
    bool json = false;       // one JSON object a line
    bool missing = false;    // list, forget: the entries whose file is missing
    bool force = false;      // forget: also an entry whose file is there
    std::optional<Argument> from;  // --from FILE: the files, one a line ("-": standard input)
    // --wait SECONDS: how long to wait for the log's lock; none: for as
    // long as another copy holds it.
    std::optional<unsigned> waitSeconds;
};

// The longest --wait, in seconds: its milliseconds fit in 32 bits.
inline constexpr unsigned kMaxWaitSeconds = 4000000;

struct Request {
    Command command = Command::kHelp;
    std::vector<Argument> files;
    Options options;
};

// Wrong usage: what is wrong, for the one line before the pointer to --help.
struct UsageError {
    std::u16string message;
};

std::variant<Request, UsageError> ParseArguments(const std::vector<Argument>& args);

}  // namespace dtm::cli
