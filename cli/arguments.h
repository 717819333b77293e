// What the console program was asked to do, read from its arguments.
#pragma once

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

enum class Command { kHelp, kVersion, kRename, kRestore, kRestoreAll, kList };

struct Request {
    Command command = Command::kHelp;
    std::vector<Argument> files;
};

// Wrong usage: what is wrong, for the line before the usage text.
struct UsageError {
    std::u16string message;
};

std::variant<Request, UsageError> ParseArguments(const std::vector<Argument>& args);

}  // namespace dtm::cli
