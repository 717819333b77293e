// A pass in a process of its own, for tests that kill it or run two at once:
//   pass_worker rename|restore FOLDER LOGFILE [--one-by-one]
// renames every file in FOLDER not yet renamed (or restores those that are), with
// the rename log in LOGFILE. --one-by-one runs a pass per file, so that two
// workers take turns at the log. Exits 0 when the list was emptied, 1 when a
// pass stopped with a message, 2 on an error report, 3 on bad arguments.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app_error.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "support/worker_main.h"

namespace dtm::test {

int RunWorker(const std::vector<std::u16string>& args) {
    if (args.size() < 3 || (args[0] != u"rename" && args[0] != u"restore")) return 3;
    const bool restoring = args[0] == u"restore";
    const bool oneByOne = args.size() > 3 && args[3] == u"--one-by-one";
    std::u16string folder = args[1];
    if (folder.back() != path::Separator()) folder += path::Separator();

    std::vector<std::u16string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder))) {
        if (!entry.is_regular_file()) continue;
        const std::u16string name = entry.path().filename().u16string();
        // Each file at most one hop from home: rename only those at home.
        if (restoring == name.starts_with(u"dovetailmoss")) names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    RecordingSink messages;
    RenameLogFile logFile(args[2], messages);
    SystemClock clock;
    StampMaker stamps(clock);
    try {
        logFile.LoadAtStart();
        VectorList list;
        for (const auto& name : names) {
            list.Add(folder, name);
            if (!oneByOne && &name != &names.back()) continue;
            if (restoring) {
                RunRestorePass(list, logFile, messages);
            } else {
                RunRenamePass(list, logFile, stamps, messages);
            }
            list.rows.clear();
        }
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", ToUtf8(test::Said(error)).c_str());
        return 2;
    }
    for (const auto& text : messages.texts) std::fprintf(stderr, "%s\n", ToUtf8(text).c_str());
    return messages.texts.empty() ? 0 : 1;
}

}  // namespace dtm::test
