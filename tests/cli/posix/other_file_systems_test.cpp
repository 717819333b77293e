// The console program on other file systems, mounted by the test through
// FUSE: those USB sticks carry, from an image of its own, where a rename can
// neither refuse an existing name (RENAME_NOREPLACE) nor go through a hard
// link, and the program says so in the user's language and renames nothing;
// and a folder seen through another (bindfs), which has hard links but no
// RENAME_NOREPLACE, as network file systems do, where it renames through a
// link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/texts.h"
#include "cli_fixture.h"
#include "core/log_format.h"
#include "fileops/posix/unique_fd.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

constexpr long kFuseMagic = 0x65735546;

// A program on PATH or in the system folders root's PATH holds; empty when none.
std::string Found(const std::string& program) {
    std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
    folders += ":/usr/sbin:/sbin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

struct Layer {
    const char* name;
    const char* mkfs;     // makes the file system in the image: mkfs IMAGE; none for a layer over a folder
    const char* mount;    // mounts it: mount [options] IMAGE FOLDER (or FOLDER FOLDER)
    std::vector<std::string> options;
    const char* package;  // the Debian packages that hold both
    bool blockDevice;     // mounted as root, it takes a block device only: the image through a loop device
};

const Layer kLayers[] = {
    {"vfat", "mkfs.vfat", "fusefat", {"-o", "rw+"}, "dosfstools, fusefat", false},
    {"exfat", "mkfs.exfat", "mount.exfat-fuse", {}, "exfatprogs, exfat-fuse", true},
};
const Layer kLinkingLayers[] = {
    {"bindfs", nullptr, "bindfs", {}, "bindfs", false},
};

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The image (or a folder) mounted at a folder, unmounted again whatever
// the test did.
class FuseMount {
public:
    FuseMount(const Layer& layer, const test::TempDir& dir) : folder_(dir.root() / "mounted") {
        fs::create_directory(folder_);
        if (!layer.mkfs) {
            fs::create_directory(dir.root() / "underneath");
            Mount(layer, dir, (dir.root() / "underneath").string());
            return;
        }
        const fs::path image = dir.root() / "stick.img";
        {
            const posix::UniqueFd fd(::open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!fd || ::ftruncate(fd.get(), 32 << 20) != 0) {
                why_ = "cannot make the image: " + std::string(std::strerror(errno));
                return;
            }
        }
        const test::CliResult made = test::RunProgram(dir.folder(), {Found(layer.mkfs), image.string()});
        if (made.status != 0) {
            why_ = std::string(layer.mkfs) + " exited " + std::to_string(made.status) + ": " + made.err;
            return;
        }
        std::string device = image.string();
        if (layer.blockDevice) {
            const test::CliResult looped = test::RunProgram(dir.folder(), {Found("losetup"), "--find", "--show", device});
            if (looped.status != 0) {
                why_ = "losetup exited " + std::to_string(looped.status) + ": " + looped.err;
                return;
            }
            device = loop_ = WithoutLineEnd(looped.out);
        }
        Mount(layer, dir, device);
    }

private:
    void Mount(const Layer& layer, const test::TempDir& dir, const std::string& device) {
        std::vector<std::string> mount{Found(layer.mount)};
        mount.insert(mount.end(), layer.options.begin(), layer.options.end());
        mount.push_back(device);
        mount.push_back(folder_.string());
        const test::CliResult mounted = test::RunProgram(dir.folder(), mount);
        struct statfs st {};
        if (mounted.status != 0 || ::statfs(folder_.c_str(), &st) != 0 || st.f_type != kFuseMagic) {
            why_ = std::string(layer.mount) + " exited " + std::to_string(mounted.status) + " without a FUSE mount: " +
                   mounted.err;
            return;
        }
        mounted_ = true;
    }

public:
    ~FuseMount() {
        if (mounted_) {
            // A file system still busy a moment after the program ended is let go lazily.
            const std::string folder = folder_.string();
            if (test::RunProgram(u"/", {"fusermount", "-u", folder}).status != 0) {
                test::RunProgram(u"/", {"fusermount", "-u", "-z", folder});
            }
        }
        if (!loop_.empty()) test::RunProgram(u"/", {Found("losetup"), "--detach", loop_});
    }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    // Why it is not mounted; empty when it is.
    const std::string& why() const { return why_; }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
    std::string loop_;  // the loop device the image is on, if any
    bool mounted_ = false;
    std::string why_;
};

// Why FUSE layers cannot be mounted here at all, or empty.
std::string FuseUnusable(const Layer& layer) {
    if (!posix::UniqueFd(::open("/dev/fuse", O_RDWR | O_CLOEXEC))) return "/dev/fuse: " + std::string(std::strerror(errno));
    if (Found("fusermount").empty()) return "no fusermount (package fuse3)";
    for (const char* tool : {layer.mkfs, layer.mount}) {
        if (tool && Found(tool).empty()) return std::string("no ") + tool + " (packages " + layer.package + ")";
    }
    if (layer.blockDevice) {
        if (::geteuid() != 0) return "its image needs a loop device, which only root can set up";
        if (Found("losetup").empty()) return "no losetup (package mount)";
        if (::access("/dev/loop-control", R_OK | W_OK) != 0) return "/dev/loop-control: " + std::string(std::strerror(errno));
    }
    return {};
}

struct Language {
    const char* locale;
    const cli::CliTexts& (*texts)();
};
const Language kLanguages[] = {{"C.UTF-8", cli::EnglishTexts}, {"ja_JP.UTF-8", cli::JapaneseTexts}};

class OtherFileSystems : public ::testing::TestWithParam<Layer> {
protected:
    void SetUp() override {
        const std::string why = FuseUnusable(GetParam());
        if (!why.empty()) GTEST_SKIP() << "cannot mount " << GetParam().name << " through FUSE here: " << why;
        mount_.emplace(GetParam(), dir_);
        ASSERT_EQ(mount_->why(), "");
    }
    std::u16string Folder() const { return mount_->folder().u16string() + u"/"; }

    test::TempDir dir_;
    std::optional<FuseMount> mount_;
};

// The refusal as the program words it for a file, in each language.
std::string Refused(const cli::CliTexts& say, const std::u16string& path) {
    return "dovetailmoss-cli: " + ToUtf8(path + std::u16string(say.notices.cannotRename) + u": " +
                                         std::u16string(say.notices.noSafeRename));
}

class WithoutHardLinks : public OtherFileSystems {};
class WithHardLinks : public OtherFileSystems {};

TEST_P(WithoutHardLinks, ARenameThatCouldReplaceAFileIsRefusedForWhatItIs) {
    // The log stays on the real disk: what is tried is the rename alone.
    const std::u16string log = dir_.Path(kRenameLogFileName);
    const std::u16string report = Folder() + u"Report.TXT";
    // A file renamed before, to give back: the restore is refused alike.
    const std::u16string renamed = Folder() + u"dovetailmoss20260101000000000.TXT";
    test::WriteFile(report, "report");
    test::WriteFile(renamed, "renamed");
    const std::vector<std::u16string> entry{Folder(), u"Earlier.TXT", u"dovetailmoss20260101000000000.TXT"};
    test::WriteFile(log, EncodeLog(entry));

    struct Case {
        const char* command;
        const std::u16string& file;
    };
    for (const Case& c : {Case{"rename", report}, Case{"restore", renamed}}) {
        for (const Language& language : kLanguages) {
            SCOPED_TRACE(std::string(c.command) + " in " + language.locale);
            const test::CliResult result = test::RunCliWith(dir_.folder(), {c.command, ToUtf8(c.file)},
                                                            {std::string("LC_ALL=") + language.locale}, "");
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(test::Lines(result.err), std::vector<std::string>{Refused(language.texts(), c.file)});
        }
    }
    // Nothing renamed, and the log as it was.
    EXPECT_EQ(test::ReadFile(report), "report");
    EXPECT_EQ(test::ReadFile(renamed), "renamed");
    EXPECT_EQ(DecodeLog(test::ReadFile(log)), entry);
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(mount_->folder())) names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Report.TXT", "dovetailmoss20260101000000000.TXT"}));
}

// Where hard links are made, the file is renamed through one and comes back
// the same way.
TEST_P(WithHardLinks, AFileIsRenamedAndRestoredThroughALink) {
    const std::u16string report = Folder() + u"Report.TXT";
    test::WriteFile(report, "report");
    const test::CliResult renamed = test::RunCli(dir_.folder(), {"rename", ToUtf8(report)});
    ASSERT_EQ(renamed.status, 0) << renamed.err;
    const std::vector<std::string> lines = test::Lines(renamed.out);
    ASSERT_EQ(lines.size(), 1u);
    const std::string newPath = test::Fields(lines[0]).at(1);
    EXPECT_EQ(test::ReadFile(FromUtf8(newPath)), "report");
    EXPECT_FALSE(test::Exists(report));
    EXPECT_TRUE(fs::exists(dir_.root() / "underneath" / fs::path(newPath).filename()));

    const test::CliResult restored = test::RunCli(dir_.folder(), {"restore", newPath});
    EXPECT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(test::ReadFile(report), "report");
    EXPECT_FALSE(test::Exists(FromUtf8(newPath)));
}

const auto kNamed = [](const ::testing::TestParamInfo<Layer>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Fuse, WithoutHardLinks, ::testing::ValuesIn(kLayers), kNamed);
INSTANTIATE_TEST_SUITE_P(Fuse, WithHardLinks, ::testing::ValuesIn(kLinkingLayers), kNamed);

}  // namespace
}  // namespace dtm
