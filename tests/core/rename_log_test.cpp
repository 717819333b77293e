#include <gtest/gtest.h>

#include "core/app_error.h"
#include "core/rename_log.h"
#include "fileops/fileops.h"
#include "support/temp_dir.h"

namespace dtm {
namespace {

TRenameLog LogOf(std::initializer_list<std::u16string> lines) {
    TRenameLog log;
    for (const auto& l : lines) log.Add(l);
    return log;
}

TEST(RenameLog, IndexOfIgnoresLetterCaseOnlyAndFindsTheFirst) {
    const TRenameLog log = LogOf({u"C:\\", u"abc.txt", u"x", u"ABC.TXT", u"ア", u"ａｂｃ.txt", u"Ärger.txt"});
    EXPECT_EQ(log.IndexOf(u"ABC.TXT"), 1);
    EXPECT_EQ(log.IndexOf(u"abc.txt"), 1);
    EXPECT_EQ(log.IndexOf(u"äRGER.TXT"), 6);
    EXPECT_EQ(log.IndexOf(u"abc.tx"), -1);  // whole lines only
    EXPECT_EQ(log.IndexOf(u" abc.txt"), -1);
    EXPECT_EQ(log.IndexOf(u"あ"), -1);  // kana type counts
    EXPECT_EQ(log.IndexOf(u"ｱ"), -1);   // so does width
    EXPECT_EQ(log.IndexOf(u"ＡＢＣ.TXT"), 5);
}

TEST(RenameLog, DeleteMovesLaterLinesUp) {
    TRenameLog log = LogOf({u"a", u"b", u"c", u"d"});
    log.Delete(1);
    log.Delete(1);
    EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"a", u"d"}));
    EXPECT_THROW(log.Delete(2), std::out_of_range);
}

TEST(RenameLog, SaveAndLoadRoundTripByteForByte) {
    test::TempDir dir;
    const auto file = dir.Path(kRenameLogFileName);
    const TRenameLog log = LogOf({dir.folder(), u"請求書 2026年12月.xlsx", u"dovetailmoss20261215-120000-00012345.xlsx"});
    log.Save(file);
    const std::string saved = test::ReadFile(file);

    TRenameLog loaded = LogOf({u"stale"});
    loaded.Load(file);
    EXPECT_EQ(loaded.Lines(), log.Lines());
    loaded.Save(file);
    EXPECT_EQ(test::ReadFile(file), saved);
}

TEST(RenameLog, LoadFailureNamesTheFullPathAndKeepsTheLines) {
    test::TempDir dir;
    TRenameLog log = LogOf({u"kept"});
    const std::u16string missing = dir.Path(kRenameLogFileName);
    try {
        log.Load(missing);
        FAIL() << "loading a missing file succeeded";
    } catch (const AppError& e) {
        const std::u16string head = u"ファイル " + missing + u" は開けません。 ";
        EXPECT_EQ(e.message().substr(0, head.size()), head);
        EXPECT_GT(e.message().size(), head.size() + 1);  // the system's text follows
        EXPECT_EQ(e.message().back(), u' ');
    }
    EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"kept"});
}

TEST(RenameLog, SaveFailureNamesTheFileInQuotes) {
    test::TempDir dir;
    const std::u16string target = dir.Path(u"no such folder") + path::Separator() + u"dovetailmoss_rename.txt";
    try {
        LogOf({u"a", u"b", u"c"}).Save(target);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const AppError& e) {
        const std::u16string head = u"ファイル \"" + target + u"\" を作成できません。";
        EXPECT_EQ(e.message().substr(0, head.size()), head);
        EXPECT_GT(e.message().size(), head.size());
    }
}

}  // namespace
}  // namespace dtm
