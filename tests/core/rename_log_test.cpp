#include <gtest/gtest.h>

#include <random>

#include "core/app_error.h"
#include "core/notice.h"
#include "core/rename_log.h"
#include "fileops/case_folding.h"
#include "fileops/file_io.h"
#include "fileops/path_rules.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

TRenameLog LogOf(std::initializer_list<std::u16string> lines) {
    TRenameLog log;
    for (const auto& l : lines) log.Add(l);
    return log;
}

// The log read from and written to a file whole, as the log's own file
// reads and rewrites it but without the lock: what the tests below check is
// that the lines come back byte for byte, and the words a failed read or
// write of the log is told in.
void Load(TRenameLog& log, std::u16string_view fileName) {
    std::string bytes;
    if (const FileError error = ReadWholeFile(fileName, bytes)) throw AppError(FileErrorNotice(error));
    log.Assign(DecodeLogText(bytes));
}

void Save(const TRenameLog& log, std::u16string_view fileName) {
    const FileError error = ReplaceFileContent(fileName, [&](const PieceWriter& write) { return log.WriteTo(write); });
    if (error) throw AppError(FileErrorNotice(error));
}

TEST(RenameLog, SaveAndLoadRoundTripByteForByte) {
    test::TempDir dir;
    const auto file = dir.Path(kRenameLogFileName);
    const TRenameLog log = LogOf({dir.folder(), u"請求書 2026年12月.xlsx", u"dovetailmoss20261215-120000-00012345.xlsx"});
    Save(log, file);
    const std::string saved = test::ReadFile(file);

    TRenameLog loaded = LogOf({u"stale"});
    Load(loaded, file);
    EXPECT_EQ(LinesOf(loaded), LinesOf(log));
    Save(loaded, file);
    EXPECT_EQ(test::ReadFile(file), saved);
}

TEST(RenameLog, LoadFailureNamesTheFullPathAndKeepsTheLines) {
    test::TempDir dir;
    TRenameLog log = LogOf({u"kept"});
    const std::u16string missing = dir.Path(kRenameLogFileName);
    try {
        Load(log, missing);
        FAIL() << "loading a missing file succeeded";
    } catch (const AppError& e) {
        const std::u16string head = u"ファイル " + missing + u" は開けません。 ";
        EXPECT_EQ(test::Said(e).substr(0, head.size()), head);
        EXPECT_GT(test::Said(e).size(), head.size() + 1);  // the system's text follows
        EXPECT_EQ(test::Said(e).back(), u' ');
    }
    EXPECT_EQ(LinesOf(log), std::vector<std::u16string>{u"kept"});
}

TEST(RenameLog, SaveFailureNamesTheFileInQuotes) {
    test::TempDir dir;
    const std::u16string target = path::Join(dir.Path(u"no such folder"), u"dovetailmoss_rename.txt");
    try {
        Save(LogOf({u"a", u"b", u"c"}), target);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const AppError& e) {
        const std::u16string head = u"ファイル \"" + target + u"\" を作成できません。";
        EXPECT_EQ(test::Said(e).substr(0, head.size()), head);
        EXPECT_GT(test::Said(e).size(), head.size());
    }
}

// The first complete entry whose new name equals name, by scanning.
int ScanForNewName(const std::vector<std::u16string>& lines, std::u16string_view name) {
    for (std::size_t k = 2; k < lines.size(); k += 3) {
        if (SameFileName(lines[k], name)) return static_cast<int>(k);
    }
    return -1;
}

TEST(RenameLog, IndexedLookUpAnswersAsTheScanDoes) {
    // Short names from letters with case, width and kana variants collide often.
    // The soft hyphen is one a linguistic comparison would skip.
    const std::u16string alphabet = u"aAbBéÉσΣςｱアあｂＢ1.\u00AD";
    std::mt19937 random(20261215);
    auto name = [&] {
        std::u16string n;
        const int length = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < length; ++i) n += alphabet[random() % alphabet.size()];
        return n;
    };
    TRenameLog log;
    std::vector<std::u16string> lines;
    const auto addEntries = [&](int count) {
        for (int e = 0; e < count; ++e) {
            for (const auto& line : {std::u16string(u"C:\\"), name(), name()}) {
                log.Add(line);
                lines.push_back(line);
            }
        }
    };
    const auto queryAndRemove = [&](int queries) {
        for (int q = 0; q < queries; ++q) {
            const std::u16string query = q == 0 ? u"tail" : name();
            const int expected = ScanForNewName(lines, query);
            const int entry = log.FindEntry(query);
            ASSERT_EQ(entry < 0 ? -1 : entry * 3 + 2, expected) << q;
            // Remove some matches, as restoring does; a removed entry's
            // lines become ones no query can equal.
            if (entry >= 0 && random() % 2) {
                log.RemoveEntry(entry);
                for (int i = 0; i < 3; ++i) lines[static_cast<std::size_t>(expected - i)] = u"\x1F";
            }
        }
    };
    addEntries(20000);
    for (int round = 0; round < 3; ++round) {
        queryAndRemove(2000);
        // Compacting renumbers the entries; the answers must not change.
        log.Compact();
        std::vector<std::u16string> alive;
        for (const auto& line : lines) {
            if (line != u"\x1F") alive.push_back(line);
        }
        lines = alive;
        ASSERT_EQ(LinesOf(log), lines);
        addEntries(500);
    }
    log.Add(u"tail");  // an incomplete last entry is never a match
    lines.push_back(u"tail");
    queryAndRemove(500);
}

}  // namespace
}  // namespace dtm
