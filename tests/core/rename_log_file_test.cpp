// The rename log's file against whatever may be found on disk: each kind of
// file, what a start-up loads from it, what is kept aside, and what the exit
// leaves. Nothing that was in the file may be lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <system_error>
#include <thread>

#include "core/app_error.h"
#include "core/rename_log_file.h"
#include "fileops/absolute_path.h"
#include "fileops/decimal_text.h"
#include "fileops/file_lock.h"
#include "fileops/path_rules.h"
#include "fileops/utf.h"
#include "support/bytes.h"
#include "support/child_process.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::u16string>;

using test::kBom;
using test::Utf16Le;

class RenameLogFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    std::u16string path = dir.Path(kRenameLogFileName);
    test::RecordingSink notices;
    RenameLogFile file{path, notices};
    const TRenameLog& log = file.InMemory();

    // Each use throws the report that starts with head and goes on with the
    // system's text.
    static void EachReports(std::initializer_list<std::function<void()>> uses, std::u16string_view head) {
        for (const auto& use : uses) {
            try {
                use();
                ADD_FAILURE() << "no report";
            } catch (const AppError& e) {
                EXPECT_EQ(test::Said(e).substr(0, head.size()), head);
                EXPECT_GT(test::Said(e).size(), head.size()) << "the system's text is missing";
            }
        }
    }

    std::vector<fs::path> KeptAside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir.root())) {
            if (e.path().filename().u16string().starts_with(u"dovetailmoss_rename.damaged-")) found.push_back(e.path());
        }
        return found;
    }
};

TEST_F(RenameLogFileTest, EveryKindOfFileLoadsWithNothingLost) {
    const Lines entry = {u"C:\\写真\\", u"旅行.jpg", u"dovetailmoss20261215-093000-00001000.jpg"};
    const struct {
        const char* what;
        std::string bytes;
        Lines loaded;
        bool keptAside;
    } cases[] = {
        {"empty", "", {}, false},
        {"BOM only", kBom, {}, false},
        {"no BOM", Utf16Le(u"a\r\nb\r\nc\r\n"), {u"a", u"b", u"c"}, false},
        {"bare LF", kBom + Utf16Le(u"a\nb\nc\n"), {u"a", u"b", u"c"}, false},
        {"bare CR", kBom + Utf16Le(u"a\rb\rc\r"), {u"a", u"b", u"c"}, false},
        {"U+0000 in the middle", kBom + Utf16Le(u"a\r\nb\r\nc\r\n") + std::string("\0\0", 2) + Utf16Le(u"d\r\n"),
         {u"a", u"b", u"c"}, true},
        {"odd length", EncodeLog(entry) + "x", entry, true},
        {"unpaired surrogates", EncodeLog({u"\xD800", u"a\xDC00z", u"\xDBFF"}), {u"\xD800", u"a\xDC00z", u"\xDBFF"}, false},
        {"an incomplete last entry", EncodeLog({u"a", u"b", u"c", u"d"}), {u"a", u"b", u"c", u"d", u"", u""}, false},
        {"no terminator at the end", kBom + Utf16Le(u"a\r\nb\r\nc"), {u"a", u"b", u"c"}, false},
        // Saved again by a text editor: read as UTF-8, written back as UTF-16.
        {"UTF-8 with its BOM", "\xEF\xBB\xBF" + ToUtf8(u"C:\\写真\\\r\n旅行.jpg\r\ndovetailmoss20261215-093000-00001000.jpg\r\n"),
         entry, false},
        {"UTF-8 without a BOM", ToUtf8(u"C:\\写真\\\n旅行.jpg\ndovetailmoss20261215-093000-00001000.jpg\n"), entry,
         false},
        {"neither UTF-16 nor UTF-8", "\xFF\x41\r\n", {u"\x41FF\x0A0D", u"", u""}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& kept : KeptAside()) fs::remove(kept);
        notices.texts.clear();
        test::WriteFile(path, c.bytes);

        file.LoadAtStart();
        EXPECT_EQ(LinesOf(log), c.loaded);
        const auto kept = KeptAside();
        ASSERT_EQ(kept.size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_EQ(test::ReadFile(kept[0].u16string()), c.bytes);
            // Told once, with both places.
            ASSERT_EQ(notices.texts.size(), 1u);
            EXPECT_NE(notices.texts[0].find(path), std::u16string::npos);
            EXPECT_NE(notices.texts[0].find(kept[0].u16string()), std::u16string::npos);
        } else {
            EXPECT_TRUE(notices.texts.empty());
        }

        // A change appends cleanly to whatever was there.
        {
            RenameLogFile::Session session(file);
            session.Add(u"D:\\", u"new.txt", u"dovetailmoss20261215-093000-00009999.txt");
            session.Commit();
        }
        Lines expected = c.loaded;
        expected.insert(expected.end(), {u"D:\\", u"new.txt", u"dovetailmoss20261215-093000-00009999.txt"});
        EXPECT_EQ(DecodeLog(test::ReadFile(path)), expected);

        // The exit writes the log out in the log's own form; loading it again
        // gives the same lines.
        file.SaveAtExit();
        EXPECT_EQ(test::ReadFile(path), EncodeLog(expected));
        file.LoadAtStart();
        EXPECT_EQ(LinesOf(log), expected);
    }
}

TEST_F(RenameLogFileTest, NoFileAtStartAndNothingRenamedMakesNoFile) {
    file.LoadAtStart();
    EXPECT_EQ(log.Count(), 0);
    file.SaveAtExit();
    EXPECT_FALSE(test::Exists(path));
}

TEST_F(RenameLogFileTest, AFolderOfThatNameIsReportedAndLeftAlone) {
    fs::create_directory(test::FsPath(path));
    EXPECT_THROW(file.LoadAtStart(), AppError);
    EXPECT_THROW(file.SaveAtExit(), AppError);
    EXPECT_TRUE(fs::is_directory(test::FsPath(path)));
}

TEST_F(RenameLogFileTest, AFiftyMegabyteLogLoadsWhole) {
    Lines lines;
    std::string bytes = kBom;
    const std::u16string folder = u"C:\\Users\\利用者\\Pictures\\2026年の旅行\\";
    for (int i = 0; bytes.size() < 50u * 1024 * 1024; ++i) {
        const Lines entry = {folder, u"写真 " + DecimalText(i) + u".jpg",
                             u"dovetailmoss20261215-093000-" + DecimalText(10000000 + i) + u".jpg"};
        bytes += EncodeLines(entry);
        lines.insert(lines.end(), entry.begin(), entry.end());
    }
    test::WriteFile(path, bytes);
    file.LoadAtStart();
    ASSERT_EQ(log.Count(), static_cast<int>(lines.size()));
    EXPECT_EQ(LinesOf(log).back(), lines.back());
    EXPECT_EQ(file.FindEntry(lines.back()), log.Count() / 3 - 1);
    file.SaveAtExit();
    EXPECT_EQ(test::ReadFile(path), bytes);
}

// A file given its name back in a folder that is gone by the rewrite (removed,
// or on a drive taken away): the report names that folder, not the log, which
// keeps the entry.
TEST_F(RenameLogFileTest, AFilesFolderThatCannotBeFlushedIsNamedAndTheLogKeepsItsEntry) {
    const std::u16string gone = dir.Path(u"gone") + std::u16string(1, path::Separator());
    const Lines entry = {gone, u"a.txt", u"dovetailmoss1.txt"};
    test::WriteFile(path, EncodeLog(entry));
    file.LoadAtStart();
    {
        RenameLogFile::Session session(file);
        session.Remove(0);
        session.RenamedBackIn(gone);
        try {
            session.Commit();
            FAIL() << "the rewrite succeeded";
        } catch (const AppError& e) {
            ASSERT_TRUE(e.notice());
            EXPECT_EQ(e.notice()->kind, NoticeKind::kCannotOpenFile);
            EXPECT_EQ(e.notice()->path, gone);
            EXPECT_NE(e.notice()->code, 0u);
            const std::u16string head = u"ファイル " + gone + u" は開けません。 ";
            EXPECT_EQ(test::Said(e).substr(0, head.size()), head);
            EXPECT_GT(test::Said(e).size(), head.size()) << "the system's text is missing";
        }
    }
    EXPECT_EQ(test::ReadFile(path), EncodeLog(entry));
}

// The temporary file of a rewrite cannot be made: its name is unguessable,
// so the failure is the stand-in's.
class NoRoomForTemporaryFile final : public FileOperations {
public:
    static constexpr unsigned long kNoRoom = 4242;  // a code of the stand-in's own
    FileError ReplaceFileContent(std::u16string_view name, const ContentWriter&) override {
        return FileError(FileOperation::kReplace, name, kNoRoom);
    }
};

TEST_F(RenameLogFileTest, AFailedRewriteLeavesThePreviousFileWhole) {
    const Lines entry = {u"C:\\", u"a.txt", u"dovetailmoss1.txt"};
    test::WriteFile(path, EncodeLog(entry));
    NoRoomForTemporaryFile noRoom;
    RenameLogFile file{path, notices, noRoom};
    file.LoadAtStart();
    {
        RenameLogFile::Session session(file);
        session.Remove(0);
        try {
            session.Commit();
            FAIL() << "the rewrite succeeded";
        } catch (const AppError& e) {
            const std::u16string head = u"ファイル \"" + FullPath(path) + u"\" を作成できません。";
            EXPECT_EQ(test::Said(e).substr(0, head.size()), head);
        }
    }
    EXPECT_EQ(test::ReadFile(path), EncodeLog(entry));
}

}  // namespace
}  // namespace dtm

namespace dtm {
namespace {

// Larger than a run can hold (a sparse file: it takes no room on the disk).
// Refused with the "cannot open" report, whatever asks for it, and the file
// is left as it is.
TEST_F(RenameLogFileTest, ALogTooLargeToHoldIsRefusedAndLeftAlone) {
    test::WriteFile(path, EncodeLog({u"C:\\", u"a.txt", u"dovetailmoss1.txt"}));
    const auto size = RenameLogFile::MaxLogFileBytes() + 1;
    // A sparse file takes no room, but Wine refuses to make one larger than
    // the disk's free space.
    std::error_code made;
    fs::resize_file(test::FsPath(path), size, made);
    if (made) GTEST_SKIP() << "a file of " << size << " bytes cannot be made here: " << made.message();
    const std::u16string head = u"ファイル " + FullPath(path) + u" は開けません。 ";
    EachReports({[&] { file.LoadAtStart(); },
                 [&] {
                     RenameLogFile::Session session(file);
                     session.Add(u"C:\\", u"b.txt", u"dovetailmoss2.txt");
                 },
                 [&] { file.SaveAtExit(); }},
                head);
    EXPECT_EQ(fs::file_size(test::FsPath(path)), size);
}

// A message box may wait long for its OK: the lock is free by then.
TEST_F(RenameLogFileTest, TheDamagedLogNoticeWaitsUntilTheLockIsFree) {
    class LockChecker final : public MessageSink {
    public:
        explicit LockChecker(std::u16string lockPath) : lockPath_(std::move(lockPath)) {}
        std::vector<bool> lockFree;
        void Tell(const Notice&) override {
            FileLock lock;
            lockFree.push_back(lock.Acquire(lockPath_).result == LockResult::kHeld);
        }

    private:
        std::u16string lockPath_;
    };
    LockChecker checker(file.LockPath());
    RenameLogFile checked(path, checker);
    test::WriteFile(path, EncodeLog({u"C:\\", u"a.txt", u"dovetailmoss1.txt"}) + "x");
    checked.LoadAtStart();
    EXPECT_EQ(checker.lockFree, std::vector<bool>{true});
    EXPECT_EQ(KeptAside().size(), 1u);
}

}  // namespace
}  // namespace dtm

namespace dtm {
namespace {

const Lines kEntry = {u"C:\\", u"a.txt", u"dovetailmossA.txt"};

class CountingWait final : public LockWait {
public:
    std::function<void()> onPause;
    int pauses = 0;
    int overs = 0;
    void Pause(unsigned) override {
        ++pauses;
        if (onPause) onPause();
    }
    void Over() noexcept override { ++overs; }
};

// Only another holder is waited for; a lock file that cannot be made is
// reported at once, by name and with the system's reason, wherever the log
// is needed.
TEST_F(RenameLogFileTest, ALockFileThatCannotBeMadeIsReportedAtOnce) {
    test::WriteFile(path, EncodeLog(kEntry));
    fs::create_directory(test::FsPath(file.LockPath()));
    CountingWait wait;
    file.WaitWith(wait);
    const std::u16string head = u"ファイル \"" + FullPath(file.LockPath()) + u"\" を作成できません。";
    EachReports({[&] { file.LoadAtStart(); }, [&] { RenameLogFile::Session session(file); },
                 [&] { file.SaveAtExit(); }},
                head);
    EXPECT_EQ(wait.pauses, 0);
    EXPECT_EQ(test::ReadFile(path), EncodeLog(kEntry));
}

TEST_F(RenameLogFileTest, ALockHeldByAnotherCopyIsWaitedFor) {
    test::WriteFile(path, EncodeLog(kEntry));
    FileLock other;
    ASSERT_EQ(other.Acquire(file.LockPath()).result, LockResult::kHeld);
    CountingWait wait;
    wait.onPause = [&] {
        if (wait.pauses == 3) other.Release();
    };
    file.WaitWith(wait);
    file.LoadAtStart();
    EXPECT_EQ(wait.pauses, 3);
    EXPECT_EQ(wait.overs, 1);
    EXPECT_EQ(LinesOf(log), kEntry);
}

// A window that goes before the log must not be waited through afterwards.
TEST_F(RenameLogFileTest, AWaitThatGoesIsNoLongerUsed) {
    test::WriteFile(path, EncodeLog(kEntry));
    FileLock other;
    ASSERT_EQ(other.Acquire(file.LockPath()).result, LockResult::kHeld);
    CountingWait kept;
    const CountingWait elsewhere;
    kept.onPause = [&] { other.Release(); };
    file.WaitWith(kept);
    file.StopWaitingWith(elsewhere);  // not the one set: it stays
    file.LoadAtStart();
    EXPECT_EQ(kept.pauses, 1);

    ASSERT_EQ(other.Acquire(file.LockPath()).result, LockResult::kHeld);
    file.StopWaitingWith(kept);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Release();
    });
    { const RenameLogFile::Session session(file); }
    release.join();
    EXPECT_EQ(kept.pauses, 1);
}

// Times too coarse to tell two quick changes apart, and a replaced file that
// keeps its identity: as on FAT and exFAT, or with NTFS's tunnelling.
// An entry made of the log's own lines: adding its first line may move the
// text the other two lie in, so each is taken before anything is added.
TEST_F(RenameLogFileTest, AnEntryOfTheLogsOwnLinesIsAddedWhole) {
    file.LoadAtStart();
    RenameLogFile::Session session(file);
    session.Add(u"/a/", u"first.txt", u"dovetailmoss1.txt");
    // Until the text has had to grow a few times.
    for (int i = 0; i < 200; ++i) {
        const int last = log.LastEntry();
        const int added = session.Add(log.EntryLine(last, 0), log.EntryLine(last, 1), log.EntryLine(last, 2));
        ASSERT_EQ(added, last + 1);
        for (int line = 0; line < TRenameLog::kEntryLines; ++line) ASSERT_EQ(log.EntryLine(added, line), log.EntryLine(0, line));
    }
    session.Commit();
    const std::vector<std::u16string> lines = DecodeLog(test::ReadFile(path));
    ASSERT_EQ(lines.size(), 201u * TRenameLog::kEntryLines);
    EXPECT_EQ(lines.back(), u"dovetailmoss1.txt");
}

class CoarseTimes final : public FileOperations {
public:
    FileVersion VersionOf(std::u16string_view name) override {
        FileVersion version = FileOperations::VersionOf(name);
        version.identity = 0;
        version.modified = 0;
        return version;
    }
};

TEST_F(RenameLogFileTest, TwoCopiesSeeEachOthersChangesWhenSizeAndTimesStayTheSame) {
    CoarseTimes coarse;
    RenameLogFile mine(path, notices, coarse);
    RenameLogFile theirs(path, notices, coarse);
    const Lines second = {u"C:\\", u"b.txt", u"dovetailmossB.txt"};
    test::WriteFile(path, EncodeLog(kEntry));
    mine.LoadAtStart();
    theirs.LoadAtStart();
    {
        // The other copy restores one file and renames another.
        RenameLogFile::Session session(theirs);
        session.Remove(theirs.FindEntry(kEntry[2]));
        session.Add(second[0], second[1], second[2]);
        session.Commit();
    }
    ASSERT_EQ(test::ReadFile(path), EncodeLog(second));
    ASSERT_EQ(EncodeLog(second).size(), EncodeLog(kEntry).size());
    {
        // A change of ours that rewrites the file from memory.
        RenameLogFile::Session session(mine);
        EXPECT_EQ(mine.FindEntry(kEntry[2]), -1);
        session.Remove(session.Add(u"C:\\", u"c.txt", u"dovetailmossC.txt"));
        session.Commit();
    }
    EXPECT_EQ(DecodeLog(test::ReadFile(path)), second);
}

}  // namespace
}  // namespace dtm
