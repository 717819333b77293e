// The forgetful file system, mounted by a test over a real folder and always
// unmounted again, even when the test fails.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace dtm::test {

// Why this machine cannot mount it (no /dev/fuse, no fusermount3), or empty.
std::string ForgetfulUnusable();

class ForgetfulMount {
public:
    // Mounts the folder underneath at the mount point (both existing).
    ForgetfulMount(const std::filesystem::path& underneath, const std::filesystem::path& mountPoint);
    ~ForgetfulMount();
    ForgetfulMount(const ForgetfulMount&) = delete;
    ForgetfulMount& operator=(const ForgetfulMount&) = delete;

    // Cuts the power: the folder underneath then holds what a disk would
    // after the cut, chosen by the seed. Returns the report, "name value"
    // lines (names, folder_operations, folder_operations_lost, writes,
    // writes_lost, state) and a "lost ..." line for each thing lost.
    std::string Cut(std::uint64_t seed);
    void Unmount();

private:
    std::filesystem::path mountPoint_;
    pid_t pid_ = -1;
};

// The value of a "name value" line of a report; empty when there is none.
std::string ReportValue(const std::string& report, const std::string& name);

}  // namespace dtm::test
