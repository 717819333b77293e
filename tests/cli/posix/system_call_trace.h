// The system calls strace -f -y wrote down, read back: each call's name,
// the path of the descriptor it was made on, its quoted strings (paths)
// decoded, and whether it succeeded.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dtm::test {

struct SystemCall {
    std::string name;
    std::string descriptorPath;        // of the first argument, when it is a descriptor
    std::vector<std::string> strings;  // the quoted arguments, in order
    std::string flags;                 // the arguments as written, for O_CREAT and the like
    bool succeeded = false;
};

std::vector<SystemCall> ReadTrace(std::string_view text);

}  // namespace dtm::test
