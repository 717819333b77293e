// The entry of a test helper program: its arguments as UTF-16, whatever the
// platform passes them as.
#pragma once

#include <string>
#include <vector>

namespace dtm::test {

int RunWorker(const std::vector<std::u16string>& args);

}  // namespace dtm::test
