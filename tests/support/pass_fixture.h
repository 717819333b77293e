// What a test of a renaming pass works with: a real folder, the pending list,
// a message recorder, a frozen clock and the log.
#pragma once

#include <gtest/gtest.h>

#include "core/rename_log.h"
#include "core/stamp.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace dtm::test {

class PassFixture : public ::testing::Test {
protected:
    TempDir dir;
    VectorList list;
    RecordingSink messages;
    FrozenClock clock{2026, 12, 15, 9, 30, 0, 1000};
    StampMaker stamps{clock};
    TRenameLog log;
};

}  // namespace dtm::test
