#include <gtest/gtest.h>

#include "fileops/path_rules.h"
#include "fileops/shell_operations.h"
#include "fileops/utf.h"

namespace dtm {
namespace {

// Written with Windows separators; '\' becomes the platform's separator.
// Rows whose meaning rests on ':' as a delimiter apply only where it is one.
struct PathCase {
    std::u16string path, name, folder, extension;
    bool colonDelimits;
};

std::u16string Native(std::u16string text) {
    for (auto& c : text) {
        if (c == u'\\') c = path::Separator();
    }
    return text;
}

TEST(PathRules, SplitNameFolderAndExtension) {
    const PathCase cases[] = {
        {u"C:\\data\\a.b\\file", u"file", u"C:\\data\\a.b\\", u"", false},
        {u"C:\\", u"", u"C:\\", u"", false},
        {u"archive.tar.gz", u"archive.tar.gz", u"", u".gz", false},
        {u".profile", u".profile", u"", u".profile", false},
        {u"name.", u"name.", u"", u".", false},
        {u"README", u"README", u"", u"", false},
        {u"C:\\写真\\報告書.final.PDF", u"報告書.final.PDF", u"C:\\写真\\", u".PDF", false},
        {u"\\\\server\\share\\.config", u".config", u"\\\\server\\share\\", u".config", false},
        {u"C:file.txt", u"file.txt", u"C:", u".txt", true},
        {u"D:", u"", u"D:", u"", true},
        {u"x.y:z", u"z", u"x.y:", u"", true},
    };
    const bool colonIsDelimiter = path::Delimiters().find(u':') != std::u16string_view::npos;
    for (const auto& c : cases) {
        if (c.colonDelimits && !colonIsDelimiter) continue;
        const std::u16string p = Native(c.path);
        SCOPED_TRACE(ToUtf8(p));
        EXPECT_EQ(path::Name(p), Native(c.name));
        EXPECT_EQ(path::Folder(p), Native(c.folder));
        EXPECT_EQ(path::ExtensionIn(p), c.extension);
        EXPECT_EQ(path::Folder(p) + path::Name(p), p);
        EXPECT_EQ(path::Join(path::Folder(p), path::Name(p)), p);
    }
}

// The name's start is found a word of four units at a time: every place of
// the last delimiter within and across words, beside units that share a
// byte with a delimiter ('／' U+FF0F, U+012F, U+2F00, U+5C5C, U+3A3A).
TEST(PathRules, NameStartsAfterTheLastDelimiterWhereverItFalls) {
    const std::u16string lookAlikes = u"\uFF0F\u012F\u2F00\u5C5C\u3A3A";
    for (std::size_t length = 0; length <= 13; ++length) {
        for (std::size_t last = 0; last <= length; ++last) {
            // Delimiters at 0 and last - 1 (none when last is 0), look-alikes elsewhere.
            std::u16string p;
            for (std::size_t i = 0; i < length; ++i) p += lookAlikes[i % lookAlikes.size()];
            if (last > 0) {
                p[last - 1] = path::Separator();
                p[0] = path::Separator();
            }
            SCOPED_TRACE(testing::Message() << "length " << length << ", name from " << last);
            EXPECT_EQ(path::AfterLastDelimiter(p), last);
        }
    }
}

// Written as PathCase is; a row with colonDelimits needs ':' to end a folder.
struct JoinCase {
    std::u16string folder, name, joined;
    bool colonDelimits;
};

TEST(PathRules, JoinPutsOneSeparatorBetweenFolderAndName) {
    const JoinCase cases[] = {
        {u"C:\\data", u"a.txt", u"C:\\data\\a.txt", false},
        {u"C:\\data\\", u"a.txt", u"C:\\data\\a.txt", false},
        {u"", u"a.txt", u"a.txt", false},
        {u"C:", u"a.txt", u"C:a.txt", true},
    };
    const bool colonIsDelimiter = path::Delimiters().find(u':') != std::u16string_view::npos;
    for (const auto& c : cases) {
        if (c.colonDelimits && !colonIsDelimiter) continue;
        SCOPED_TRACE(ToUtf8(Native(c.folder)) + " + " + ToUtf8(c.name));
        EXPECT_EQ(path::Join(Native(c.folder), c.name), Native(c.joined));
    }
}

// Windows reads these names as devices in any folder; on POSIX they are
// plain names like any other.
TEST(PathRules, DeviceNamesAreKnownAndArePlainOnlyOnPosix) {
    const struct {
        std::u16string_view name;
        bool device;
    } cases[] = {
        {u"nul.txt", true},      {u"CON.txt", true},    {u"nul", true},         {u"COM1.log", true},
        {u"AUX", true},          {u"prn.tar.gz", true}, {u"Lpt9", true},        {u"com0", true},
        {u"COM\u00B9.txt", true}, {u"nul .txt", true},   {u"NUL:", true},        {u"nullify.txt", false},
        {u"console", false},     {u"com10.txt", false}, {u"comx", false},       {u".nul", false},
        {u"a.nul", false},       {u"nu", false},        {u"", false},           {u"C\u039EN.txt", false},
    };
    const bool windows = path::Separator() == u'\\';
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.name));
        EXPECT_EQ(path::IsDeviceName(c.name), c.device);
        if (c.device && c.name.find(u':') == std::u16string_view::npos) {
            EXPECT_EQ(path::IsPlainName(c.name), !windows);
        }
    }
}

TEST(PathPair, LaysOutBothPathsInZeroFilledHalves) {
    const PathPair pair(u"C:\\from.txt", u"C:\\to.txt");
    ASSERT_TRUE(pair.fits());
    const char16_t* units = pair.from();
    EXPECT_EQ(std::u16string(units), u"C:\\from.txt");
    EXPECT_EQ(pair.to() - pair.from(), 512);  // byte offset 1024
    EXPECT_EQ(std::u16string(pair.to()), u"C:\\to.txt");
    for (std::size_t i = 11; i < 512; ++i) ASSERT_EQ(units[i], 0) << i;
    for (std::size_t i = 512 + 9; i < 1024; ++i) ASSERT_EQ(units[i], 0) << i;
}

TEST(PathPair, RefusesPathsThatWouldLoseTheirDoubleNul) {
    const std::u16string longest(PathPair::kMaxPathUnits, u'a');
    EXPECT_TRUE(PathPair(longest, longest).fits());
    const PathPair pair(longest, longest);
    EXPECT_EQ(pair.from()[510], 0);
    EXPECT_EQ(pair.from()[511], 0);
    EXPECT_EQ(pair.to()[510], 0);
    EXPECT_EQ(pair.to()[511], 0);

    const std::u16string tooLong = longest + u'a';
    EXPECT_FALSE(PathPair(tooLong).fits());
    EXPECT_FALSE(PathPair(u"a", tooLong).fits());
    EXPECT_FALSE(PathPair(std::u16string(u"a\0b", 3)).fits());
}

}  // namespace
}  // namespace dtm
