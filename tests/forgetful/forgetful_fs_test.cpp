// The forgetful file system itself: what a power cut takes and what it must
// keep, on real files through the kernel.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "forgetful_mount.h"
#include "support/temp_dir.h"

namespace dtm::test {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

Files FilesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFile(entry.path().u16string());
    }
    return files;
}

// A failed ASSERT leaves only this helper, so the calling test goes on with its own checks. The
// caller's flags decide what the write does to old content: O_APPEND adds to it, O_TRUNC drops it
// first, and O_CREAT with O_EXCL demands a name that is still free.
void Put(const fs::path& path, const std::string& bytes, int flags, bool flush) {
    const int fd = ::open(path.c_str(), O_WRONLY | flags, 0644);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())) << std::strerror(errno);
    if (flush) {
        ASSERT_EQ(::fsync(fd), 0) << std::strerror(errno);
    }
    ::close(fd);
}

// An fsync on a file covers its bytes, but its name belongs to the folder, so a name is made to
// last by an fsync on a descriptor of the folder itself.
void FlushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    EXPECT_EQ(::fsync(fd), 0) << std::strerror(errno);
    ::close(fd);
}

struct Case {
    const char* what;
    Files before;
    std::function<void(const fs::path&)> act;
    std::set<Files> allowed;  // what a cut may leave; every one of them is reached over the seeds
};

// The parameter is an index into Cases(). A skip in SetUp keeps the test body from running, so no
// mount is tried for it on a machine that cannot do one.
class ForgetfulFs : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const std::string why = ForgetfulUnusable();
        if (!why.empty()) GTEST_SKIP() << "no FUSE here: " << why;
    }
};

const std::string kMore = "+more data";

// The allowed sets follow from two rules: an unflushed folder operation is either there or not,
// and a single unflushed write is there in full, as its first half, or not at all. With "old" and
// the ten bytes of kMore that gives "old", "old+more" and "old+more data".
std::vector<Case> Cases() {
    return {
        {"a write without fsync", {{"a", "old"}},
         [](const fs::path& m) { Put(m / "a", kMore, O_APPEND, false); },
         {{{"a", "old"}}, {{"a", "old" + kMore}}, {{"a", "old" + kMore.substr(0, 5)}}}},
        {"a write with fsync", {{"a", "old"}},
         [](const fs::path& m) { Put(m / "a", kMore, O_APPEND, true); },
         {{{"a", "old" + kMore}}}},
        {"a rename without a folder flush", {{"a", "x"}, {"keep", "k"}},
         [](const fs::path& m) { fs::rename(m / "a", m / "b"); },
         {{{"a", "x"}, {"keep", "k"}}, {{"b", "x"}, {"keep", "k"}}}},
        {"a rename with a folder flush", {{"a", "x"}, {"keep", "k"}},
         [](const fs::path& m) {
             fs::rename(m / "a", m / "b");
             // The order matters: a flush covers only the folder operations before it. Coming
             // after the rename, it leaves a single allowed state.
             FlushFolder(m);
         },
         {{{"b", "x"}, {"keep", "k"}}}},
        {"a rename over another file without a folder flush", {{"a", "x"}, {"b", "y"}},
         [](const fs::path& m) { fs::rename(m / "a", m / "b"); },
         {{{"a", "x"}, {"b", "y"}}, {{"b", "x"}}}},
        {"a new file flushed, its folder not", {},
         [](const fs::path& m) { Put(m / "c", "data", O_CREAT | O_EXCL, true); },
         {{}, {{"c", "data"}}}},
        {"a new file and its folder flushed", {},
         [](const fs::path& m) {
             // Both flushes are needed for a single outcome: this one makes the bytes last, the
             // folder flush makes the name last.
             Put(m / "c", "data", O_CREAT | O_EXCL, true);
             FlushFolder(m);
         },
         {{{"c", "data"}}}},
        {"a removal without a folder flush", {{"a", "x"}},
         [](const fs::path& m) { fs::remove(m / "a"); },
         {{{"a", "x"}}, {}}},
        {"a truncation and a rewrite, flushed, then a removal flushed", {{"a", "old text"}},
         [](const fs::path& m) {
             Put(m / "a", "new", O_TRUNC, true);
             fs::remove(m / "a");
             FlushFolder(m);
         },
         {{}}},
    };
}

TEST_P(ForgetfulFs, ACutKeepsWhatWasFlushedAndMayLoseTheRest) {
    const Case c = Cases()[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(c.what);
    std::set<Files> reached;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        TempDir underneath;
        TempDir mountPoint;
        // Written before the mount, these files start out as already on the disk rather than as
        // unflushed writes.
        for (const auto& [name, bytes] : c.before) WriteFile(underneath.Path(fs::path(name).u16string()), bytes);
        {
            // The mount lives only in this inner block, so it is gone before the folder underneath
            // is read for the result.
            ForgetfulMount mount(underneath.root(), mountPoint.root());
            // The listing must match exactly, so the control file that Cut() opens must not show
            // up in it.
            EXPECT_EQ(FilesIn(mountPoint.root()), c.before);
            c.act(mountPoint.root());
            const std::string report = mount.Cut(seed);
            EXPECT_EQ(ReportValue(report, "seed"), std::to_string(seed)) << report;
            // The power is off until the next mount.
            std::error_code error;
            // The overload with an error code is used because the failure is the expected result
            // and must not throw.
            fs::directory_iterator(mountPoint.root(), error);
            EXPECT_EQ(error.value(), EIO) << error.message();
        }
        const Files after = FilesIn(underneath.root());
        EXPECT_TRUE(c.allowed.count(after)) << "seed " << seed << " left a state the disk cannot be in";
        reached.insert(after);
        // The same seed on the same operations gives the same state.
        if (seed == 1) {
            // The repeat needs a fresh pair of folders, since the first one already holds the
            // state after its cut.
            TempDir again;
            TempDir againMount;
            for (const auto& [name, bytes] : c.before) WriteFile(again.Path(fs::path(name).u16string()), bytes);
            {
                ForgetfulMount mount(again.root(), againMount.root());
                c.act(againMount.root());
                mount.Cut(seed);
            }
            EXPECT_EQ(FilesIn(again.root()), after);
        }
    }
    // Equality works both ways: no state outside the allowed set, and none of the allowed ones
    // missing. A case with too many outcomes for 16 seeds would fail here.
    EXPECT_EQ(reached, c.allowed) << "not every state the disk may be in was reached in 16 cuts";
}

// The range is taken from the table's size, so a case added to Cases() is run without a change
// here.
INSTANTIATE_TEST_SUITE_P(Operations, ForgetfulFs, ::testing::Range(0, static_cast<int>(Cases().size())));

TEST(ForgetfulFsMount, WithoutACutEverythingStaysAndTheMountGoes) {
    if (const std::string why = ForgetfulUnusable(); !why.empty()) GTEST_SKIP() << "no FUSE here: " << why;
    TempDir underneath;
    TempDir mountPoint;
    {
        ForgetfulMount mount(underneath.root(), mountPoint.root());
        Put(mountPoint.root() / "a", "bytes", O_CREAT, false);
        fs::create_directory(mountPoint.root() / "sub");
        fs::rename(mountPoint.root() / "a", mountPoint.root() / "sub" / "b");
    }
    EXPECT_EQ(FilesIn(underneath.root() / "sub"), (Files{{"b", "bytes"}}));
    // The temporary folder was empty before the mount, so finding "sub" here would mean that the
    // mount is still in place.
    EXPECT_TRUE(fs::is_empty(mountPoint.root())) << "still mounted";
}

}  // namespace
}  // namespace dtm::test
