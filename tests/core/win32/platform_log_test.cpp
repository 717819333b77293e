// Another program holding the log file open for writing: nothing is read
// past it, nothing renamed without its entry, and the file is not touched.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/app_error.h"
#include "core/log_format.h"
#include "core/rename_pass.h"
#include "fileops/win32/unique_handle.h"
#include "support/pass_fixture.h"
#include "support/win32/held_open.h"

namespace dtm {
namespace {

class HeldLogTest : public test::PassFixture {};

TEST_F(HeldLogTest, ALogHeldOpenForWritingIsNeitherReadNorChanged) {
    WriteLogFile({u"C:\\", u"old.txt", u"dovetailmoss20200101-000000-00000001.txt"});
    const std::string before = test::ReadFile(dir.Path(kRenameLogFileName));
    test::WriteFile(dir.Path(u"photo.jpg"), "p");
    win32::UniqueFile writer = test::HoldForWriting(dir.Path(kRenameLogFileName));
    ASSERT_TRUE(writer);

    EXPECT_THROW(logFile.LoadAtStart(), AppError);
    list.Add(dir.folder(), u"photo.jpg");
    EXPECT_THROW(RunRenamePass(list, logFile, stamps, messages), AppError);
    EXPECT_EQ(test::ReadFile(dir.Path(u"photo.jpg")), "p");
    EXPECT_THROW(logFile.SaveAtExit(), AppError);
    writer.reset();
    EXPECT_EQ(test::ReadFile(dir.Path(kRenameLogFileName)), before);

    // Once it is free, the same pass goes through and adds to it.
    RunRenamePass(list, logFile, stamps, messages);
    EXPECT_EQ(log.Count(), 6);
    EXPECT_EQ(DecodeLog(test::ReadFile(dir.Path(kRenameLogFileName))), log.Lines());
}

}  // namespace
}  // namespace dtm
