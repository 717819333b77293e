// The rename log across the window's life: loaded when it is created, saved
// or deleted when it is destroyed.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/log_format.h"
#include "drop.h"
#include "fileops/win32/unique_handle.h"
#include "form_fixture.h"
#include "support/fakes.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;

// Holds the log file open for writing, as another program might.
win32::UniqueFile HoldForWriting(const std::u16string& path) {
    return win32::UniqueFile(::CreateFileW(win32::Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, 0, nullptr));
}

class LifecycleTest : public test::FormFixture {
protected:
    std::u16string logFile() const { return dir.Path(u"dovetailmoss_rename.txt"); }
    const std::string earlier = EncodeLog({u"C:\\", u"earlier.txt", u"dovetailmoss20200101-000000-00000001.txt"});

    // Makes the window again, now that the test has set the scene.
    void Reopen() {
        form.reset();
        ui::RenameLog = std::make_unique<TRenameLog>();
        form = std::make_unique<ui::TForm1>();
    }
    void RenameOneFile() {
        test::WriteFile(dir.Path(u"新しい.txt"), "new");
        test::DropFiles(form->Handle(), {dir.Path(u"新しい.txt")});
        ::SendMessageW(form->execute->Handle(), BM_CLICK, 0, 0);
        ASSERT_EQ(form->ListView1->Count(), 0);
    }
    void Close() {
        form->Destroy();
        form.reset();
    }
};

TEST_F(LifecycleTest, ALogEmptiedByRestoringIsDeletedAtExit) {
    const std::u16string renamed = u"dovetailmoss20261215-093000-00001000.txt";
    test::WriteFile(dir.Path(renamed), "r");
    test::WriteFile(logFile(), EncodeLog({dir.folder(), u"元の名前.txt", renamed}));
    Reopen();
    ASSERT_EQ(ui::RenameLog->Count(), 3);
    test::DropFiles(form->Handle(), {dir.Path(renamed)});
    ::SendMessageW(form->restore->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(test::ReadFile(dir.Path(u"元の名前.txt")), "r");
    Close();
    EXPECT_FALSE(test::Exists(logFile()));
    EXPECT_EQ(ui::RenameLog, nullptr);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LifecycleTest, RenamesAreSavedAtExitAndLoadedByTheNextStart) {
    RenameOneFile();
    const Lines renamed = ui::RenameLog->Lines();
    Close();
    EXPECT_EQ(DecodeLog(test::ReadFile(logFile())), renamed);
    Reopen();
    EXPECT_EQ(ui::RenameLog->Lines(), renamed);
}

TEST_F(LifecycleTest, AnUnreadableLogGetsThisRunsEntriesAddedOnceItCanBeRead) {
    test::WriteFile(logFile(), earlier);
    {
        auto writer = HoldForWriting(logFile());
        ASSERT_TRUE(writer);
        Reopen();
    }
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(ui::RenameLog->Count(), 0);
    RenameOneFile();
    const Lines thisRun = ui::RenameLog->Lines();
    Close();
    Lines expected = DecodeLog(earlier);
    expected.insert(expected.end(), thisRun.begin(), thisRun.end());
    EXPECT_EQ(DecodeLog(test::ReadFile(logFile())), expected);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LifecycleTest, ALogStillUnreadableAtExitIsLeftAloneAndThisRunIsKeptBesideIt) {
    test::WriteFile(logFile(), earlier);
    auto writer = HoldForWriting(logFile());
    ASSERT_TRUE(writer);
    Reopen();
    ASSERT_EQ(Shown().size(), 1u);
    RenameOneFile();
    const Lines thisRun = ui::RenameLog->Lines();
    Close();
    writer.reset();
    EXPECT_EQ(test::ReadFile(logFile()), earlier);

    std::filesystem::path aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.root())) {
        if (entry.path().filename().u16string().starts_with(u"dovetailmoss_rename.unsaved-")) aside = entry.path();
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(DecodeLog(test::ReadFile(aside.u16string())), thisRun);
    const Lines texts = Shown();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(logFile()), std::u16string::npos);
    EXPECT_NE(texts[0].find(aside.u16string()), std::u16string::npos);
}

}  // namespace
}  // namespace dtm
