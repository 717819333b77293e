// The rename log across the window's life: loaded when it is created, saved
// or deleted when it is destroyed.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <new>

#include "core/app_error.h"
#include "core/file_operations.h"
#include "drop.h"
#include "fileops/decimal_text.h"
#include "fileops/win32/unique_handle.h"
#include "form_fixture.h"
#include "other_copy.h"
#include "ui/message_box_sink.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/win32/held_open.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"

namespace dtm {
namespace {

using Lines = std::vector<std::u16string>;

class LifecycleTest : public test::FormFixture {
protected:
    std::u16string logFile() const { return dir.Path(u"dovetailmoss_rename.txt"); }
    const std::string earlier = EncodeLog({u"C:\\", u"earlier.txt", u"dovetailmoss20200101-000000-00000001.txt"});

    // Starts the window while another program holds the log file, with the
    // earlier entries, open for writing; the hold lasts as long as the result.
    win32::UniqueFile StartWhileTheLogIsHeld() {
        test::WriteFile(logFile(), earlier);
        auto writer = test::HoldForWriting(logFile());
        EXPECT_TRUE(writer);
        Start();
        EXPECT_EQ(Shown().size(), 1u);  // the report that the file cannot be read
        return writer;
    }
    void RenameOneFile() {
        test::WriteFile(dir.Path(u"新しい.txt"), "new");
        test::DropFiles(form->Handle(), {dir.Path(u"新しい.txt")});
        Click(*form->execute);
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
    Start();
    ASSERT_EQ(renameLog->InMemory().Count(), 3);
    test::DropFiles(form->Handle(), {dir.Path(renamed)});
    Click(*form->restore);
    EXPECT_EQ(test::ReadFile(dir.Path(u"元の名前.txt")), "r");
    Close();
    EXPECT_FALSE(test::Exists(logFile()));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LifecycleTest, RenamesAreSavedAtExitAndLoadedByTheNextStart) {
    RenameOneFile();
    const Lines renamed = LinesOf(renameLog->InMemory());
    Close();
    EXPECT_EQ(DecodeLog(test::ReadFile(logFile())), renamed);
    Start();
    EXPECT_EQ(LinesOf(renameLog->InMemory()), renamed);
}

TEST_F(LifecycleTest, AnUnreadableLogGetsThisRunsEntriesAddedOnceItCanBeRead) {
    StartWhileTheLogIsHeld().reset();
    EXPECT_EQ(renameLog->InMemory().Count(), 0);
    // The first change reads the file, now that it can be read, and adds to it.
    RenameOneFile();
    const Lines afterRename = LinesOf(renameLog->InMemory());
    ASSERT_EQ(afterRename.size(), 6u);
    EXPECT_EQ(Lines(afterRename.begin(), afterRename.begin() + 3), DecodeLog(earlier));
    EXPECT_EQ(afterRename[4], u"新しい.txt");
    EXPECT_EQ(DecodeLog(test::ReadFile(logFile())), afterRename);
    Close();
    EXPECT_EQ(DecodeLog(test::ReadFile(logFile())), afterRename);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LifecycleTest, WhileTheLogCannotBeReadNothingIsRenamedAndTheFileIsLeftAlone) {
    auto writer = StartWhileTheLogIsHeld();

    // No rename without its entry in the file: the pass stops before it.
    test::WriteFile(dir.Path(u"新しい.txt"), "new");
    test::DropFiles(form->Handle(), {dir.Path(u"新しい.txt")});
    Click(*form->execute);
    const Lines texts = Shown();
    ASSERT_EQ(texts.size(), 1u);
    const std::u16string head = u"ファイル " + logFile() + u" は開けません。 ";
    EXPECT_EQ(texts[0].substr(0, head.size()), head);
    EXPECT_EQ(form->ListView1->Count(), 1);
    EXPECT_EQ(test::ReadFile(dir.Path(u"新しい.txt")), "new");

    Close();
    EXPECT_EQ(Shown().size(), 1u);  // the exit cannot read it either, and says so
    writer.reset();
    EXPECT_EQ(test::ReadFile(logFile()), earlier);
}

// A file system whose rewrite of the log runs out of memory part-way
// through, as a log too large for the process's address space does.
class MemoryRunsOutInTheRewrite final : public FileOperations {
public:
    FileError ReplaceFileContent(std::u16string_view name, const ContentWriter& content) override {
        return FileOperations::ReplaceFileContent(name, [&](const PieceWriter& write) {
            bool first = true;
            return content([&](std::string_view piece) -> FileError {
                if (!first) throw std::bad_alloc();
                first = false;
                return write(piece);
            });
        });
    }
};

// Memory running out while the log changes is said in the program's words,
// naming the file and which build can load it; the file keeps every entry.
TEST_F(LifecycleTest, MemoryRunningOutInTheLogIsSaidAndTheFileStaysWhole) {
    Lines lines;
    for (int i = 0; i < 20000; ++i) {
        lines.insert(lines.end(), {dir.folder(), u"写真 " + DecimalText(i) + u".jpg",
                                   u"dovetailmoss20261215-093000-" + DecimalText(10000000 + i) + u".jpg"});
    }
    const std::string whole = EncodeLog(lines);
    test::WriteFile(logFile(), whole);
    test::WriteFile(dir.Path(lines[2]), "renamed");
    ui::MessageBoxSink notices;
    MemoryRunsOutInTheRewrite files;
    form.reset();
    renameLog = std::make_unique<RenameLogFile>(std::u16string(kRenameLogFileName), notices, files);
    form = std::make_unique<ui::TForm1>(*renameLog);
    test::DropFiles(form->Handle(), {dir.Path(lines[2])});
    Click(*form->restore);
    const std::u16string_view text = sizeof(void*) == 4 ? text::kLogTooLargeFor32Bit : text::kLogTooLarge;
    EXPECT_EQ(Shown(), Lines{FormatText(text, {logFile()})});
    EXPECT_EQ(test::ReadFile(logFile()), whole);
    EXPECT_EQ(test::ReadFile(dir.Path(u"写真 0.jpg")), "renamed");
    EXPECT_FALSE(test::Exists(dir.Path(lines[2])));
    // Nothing of the rewrite is left beside the log.
    std::size_t files_in_folder = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root())) ++files_in_folder;
    EXPECT_EQ(files_in_folder, 3u);  // the log, its lock and the restored file
    form.reset();
    renameLog.reset();  // before the file operations it uses
}

// At start and at exit too, another copy's hold on the lock is waited out
// with the window answering and saying so, and without a message box.
TEST_F(LifecycleTest, StartAndExitWaitForAnotherCopyWithTheWindowAnswering) {
    test::WriteFile(logFile(), earlier);
    const auto lockPath = logFile() + u".lock";
    const auto findForm = [] { return ::FindWindowW(L"TForm1", nullptr); };
    Reset();
    {
        test::OtherCopy other(lockPath, findForm);
        form = std::make_unique<ui::TForm1>(*renameLog);
        other.Stop();
        EXPECT_NE(other.waitingCaption(), u"");
        EXPECT_TRUE(other.buttonsOff());
    }
    EXPECT_EQ(renameLog->InMemory().Count(), 3);
    EXPECT_TRUE(::IsWindowEnabled(form->execute->Handle()));
    wchar_t caption[64];
    ::GetWindowTextW(form->Handle(), caption, 64);
    EXPECT_STREQ(caption, L"dovetailmoss");

    RenameOneFile();
    {
        test::OtherCopy other(lockPath, findForm);
        Close();
        other.Stop();
        EXPECT_NE(other.waitingCaption(), u"");
    }
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(DecodeLog(test::ReadFile(logFile())).size(), 6u);
}

}  // namespace
}  // namespace dtm
