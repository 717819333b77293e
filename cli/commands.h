// The console program: reads its arguments, runs what they ask for on the
// rename log of the working folder, and gives its exit status.
#pragma once

#include <vector>

#include "cli/arguments.h"

namespace dtm::cli {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kNotAllDone = 1;  // a file refused, skipped or left
inline constexpr int kWrongUsage = 2;

int RunConsoleProgram(const std::vector<Argument>& args);

}  // namespace dtm::cli
