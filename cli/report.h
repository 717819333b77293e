// What the console program says on standard error, under its name.
#pragma once

#include <string_view>

namespace dtm::cli {

// "dovetailmoss-cli: text" on standard error.
void Report(std::u16string_view text);

}  // namespace dtm::cli
