// What a test of a renaming pass works with: a real folder, the pending list,
// a message recorder, a frozen clock and the log.
#pragma once

#include <gtest/gtest.h>

#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/stamp.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm::test {

class PassFixture : public ::testing::Test {
protected:
    TempDir dir;
    VectorList list;
    RecordingSink messages;
    FrozenClock clock{2026, 12, 15, 9, 30, 0, 1000};
    StampMaker stamps{clock};
    RecordingSink notices;
    RenameLogFile logFile{dir.Path(kRenameLogFileName), notices};
    const TRenameLog& log = logFile.InMemory();

    // The log file's lines as the next program start would read them.
    std::vector<std::u16string> LinesOnDisk() const {
        return test::Exists(dir.Path(kRenameLogFileName)) ? DecodeLog(ReadFile(dir.Path(kRenameLogFileName)))
                                                           : std::vector<std::u16string>{};
    }
    void WriteLogFile(const std::vector<std::u16string>& lines) const {
        WriteFile(dir.Path(kRenameLogFileName), EncodeLog(lines));
    }
};

}  // namespace dtm::test
