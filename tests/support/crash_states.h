// Checks every state a power cut during a pass may leave: puts it on a real
// disk, runs the program's own recovery on it (the next start loads the log,
// then every file the log names is restored) and checks that every file of
// the user's ends under its old name, or under a new name the log maps back
// to it, once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/disk_model.h"

namespace dtm::test {

// A file of the user's as it was before the passes; its content tells it
// from every other.
struct UserFile {
    std::u16string folder;
    std::u16string oldName;
    std::string content;
};

struct CrashCheck {
    std::size_t points = 0;    // after each operation, and before the first
    std::size_t states = 0;    // the states the model gave for them
    std::size_t distinct = 0;  // different disks among them: each recovered and checked
    std::string failure;       // the first state that lost a name, with how
};

// The crash points are after operation `from` of the model's journal and
// every one after it. folders: every folder the model journals, the log's among them; each is
// emptied and filled again for every state. kept: bytes that must survive
// in the log's folder (a damaged log's), or nothing.
CrashCheck CheckEveryCrashState(const DiskModel& model, std::size_t from, const std::vector<std::u16string>& folders,
                                const std::u16string& logPath, const std::vector<UserFile>& files,
                                std::string_view kept = {});

}  // namespace dtm::test
