// The files handed to the program on its command line: what "Send To",
// "Open with" and a drop on the program's icon do.
#pragma once

#include <string>
#include <vector>

namespace dtm::ui {

// The arguments after the program's own name, split as CommandLineToArgvW
// splits them, as they were written: the list resolves them, as it does a
// drop's paths.
std::vector<std::u16string> CommandLineFiles(const wchar_t* commandLine);

}  // namespace dtm::ui
