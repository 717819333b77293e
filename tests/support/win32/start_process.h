// CreateProcessW as the tests call it, tried again when a start fails.
#pragma once

#include <windows.h>

#include <string>

namespace dtm::test {

// Starts program with commandLine, as CreateProcessW does with these
// arguments (workingFolder empty: this process's). Under Wine a start fails
// when the new process dies before it has told the server it is up (its
// loader could not map itself, say), which a machine under load now and
// then sees; a later try starts it. Each failure is said on standard error
// even when a later try starts it. Throws std::runtime_error naming what
// and every failure's code when no try does.
PROCESS_INFORMATION StartProcess(const std::u16string& program, const std::u16string& commandLine, bool inheritHandles,
                                 DWORD flags, const std::u16string& workingFolder, STARTUPINFOW& startup,
                                 const std::string& what);

}  // namespace dtm::test
