// The console program run under strace, its system calls kept in a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli_run.h"

namespace dtm::test {

// The calls that make, change, write and flush files and names.
inline constexpr std::string_view kTracedCalls =
    "open,openat,creat,write,pwrite64,writev,fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink,unlinkat";

// As RunCli, with the calls strace saw (-f -y) written to trace.
CliResult RunTracedCli(const std::u16string& workingFolder, const std::vector<std::string>& args,
                       const std::u16string& trace);

}  // namespace dtm::test
