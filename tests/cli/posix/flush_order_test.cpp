// The built console program against the orderings a power cut needs, read
// from its system calls: every rename to a new name comes after a flush of
// the log with no write to it since, and after a flush of the working
// folder once the log file was made; every file renamed back has its folder
// flushed before the log is rewritten or deleted; a deleted log's folder is
// flushed before the program ends; no rename is written out as done before
// its folder is flushed.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cli_fixture.h"
#include "posix/system_call_trace.h"
#include "posix/traced_run.h"

namespace dtm {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNewNamePrefix = "dovetailmoss";
constexpr std::string_view kLogName = "dovetailmoss_rename";

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }
// A name the rename pass gives, not one of the log's own files.
bool IsNewName(const std::string& path) {
    const std::string name = NameOf(path);
    return StartsWith(name, kNewNamePrefix) && !StartsWith(name, kLogName);
}

struct TracedRun {
    std::vector<std::string> broken;  // the rules the run broke, each with where
    int renamesToNew = 0;
    int renamesBack = 0;
    int logReplaced = 0;
    int logDeleted = 0;
    int outputWrites = 0;
};

// work: the working folder as the system names it, without a last slash.
TracedRun CheckOrder(const std::vector<test::SystemCall>& calls, const std::string& work, bool logExists) {
    TracedRun run;
    const std::string log = work + "/" + ToUtf8(kRenameLogFileName);
    const auto resolve = [&](const std::string& path) { return path[0] == '/' ? path : work + "/" + path; };
    bool logFlushed = false;            // flushed, and not written since
    bool madeNotFlushed = false;        // the log made, its folder not flushed since
    bool deletedNotFlushed = false;     // the log deleted, its folder not flushed since
    std::set<std::string> renamedBack;  // folders with files renamed back, not flushed since
    std::set<std::string> renamedAway;  // folders with files renamed to new names, not flushed since
    for (const auto& call : calls) {
        if (!call.succeeded) continue;
        const std::string& fd = call.descriptorPath;
        if ((call.name == "openat" || call.name == "open") && !call.strings.empty() &&
            resolve(call.strings[0]) == log && call.flags.find("O_CREAT") != std::string::npos && !logExists) {
            logExists = true;
            madeNotFlushed = true;
        } else if (StartsWith(call.name, "write") || call.name == "pwrite64") {
            if (fd == log) logFlushed = false;
            if (StartsWith(call.flags, "1<")) {
                ++run.outputWrites;
                for (const auto& folder : renamedAway) run.broken.push_back("a rename in " + folder + " written out before its folder was flushed");
                renamedAway.clear();
            }
        } else if (call.name == "fsync" || call.name == "fdatasync") {
            if (fd == log) logFlushed = true;
            if (fd == work) madeNotFlushed = deletedNotFlushed = false;
            renamedBack.erase(fd);
            renamedAway.erase(fd);
        } else if (StartsWith(call.name, "rename") && call.strings.size() == 2) {
            // A rename through a folder's descriptor names its files relative to it.
            const auto at = [&](const std::string& path) {
                return path[0] != '/' && !fd.empty() ? fd + "/" + path : resolve(path);
            };
            const std::string from = at(call.strings[0]);
            const std::string to = at(call.strings[1]);
            if (to == log) {
                ++run.logReplaced;
                for (const auto& folder : renamedBack) run.broken.push_back("the log rewritten before " + folder + " was flushed");
                if (!logExists) madeNotFlushed = false;  // the rewrite flushes its folder itself
                logExists = true;
            } else if (IsNewName(to) && !IsNewName(from)) {
                ++run.renamesToNew;
                if (!logFlushed) run.broken.push_back(from + " renamed before the log's flush");
                if (madeNotFlushed) run.broken.push_back(from + " renamed before the folder of the new log was flushed");
                renamedAway.insert(FolderOf(to));
            } else if (IsNewName(from) && !IsNewName(to)) {
                ++run.renamesBack;
                renamedBack.insert(FolderOf(to));
            }
        } else if (StartsWith(call.name, "unlink") && !call.strings.empty() && resolve(call.strings.back()) == log) {
            ++run.logDeleted;
            for (const auto& folder : renamedBack) run.broken.push_back("the log deleted before " + folder + " was flushed");
            logExists = false;
            deletedNotFlushed = true;
        }
    }
    if (deletedNotFlushed) run.broken.push_back("the log's deletion never flushed to the disk");
    return run;
}

class FlushOrderTest : public test::CliFixture {
protected:
    test::TempDir first;
    test::TempDir second;
    test::TempDir traces;

    std::string Work() const { return fs::canonical(dir.root()).string(); }

    TracedRun Traced(const std::vector<std::string>& args) {
        const bool logExists = test::Exists(log);
        const std::u16string trace = traces.Path(u"trace");
        const test::CliResult result = test::RunTracedCli(dir.folder(), args, trace);
        EXPECT_EQ(result.status, 0) << result.err;
        output = result.out;
        return CheckOrder(test::ReadTrace(test::ReadFile(trace)), Work(), logExists);
    }
    std::string output;
};

TEST_F(FlushOrderTest, RenameRestoreOfSomeAndRestoreOfAllFlushInTheOrderAPowerCutNeeds) {
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        const test::TempDir& folder = i % 2 == 0 ? first : second;
        const std::u16string name = u"写真" + std::u16string(1, static_cast<char16_t>(u'0' + i)) + u".jpg";
        test::WriteFile(folder.Path(name), ToUtf8(name));
        files.push_back(fs::canonical(test::FsPath(folder.Path(name))).string());
    }

    std::vector<std::string> args{"rename"};
    args.insert(args.end(), files.begin(), files.end());
    const TracedRun rename = Traced(args);
    EXPECT_EQ(rename.broken, std::vector<std::string>{});
    EXPECT_EQ(rename.renamesToNew, 6);
    EXPECT_GT(rename.outputWrites, 0);
    std::vector<std::string> newPaths;
    for (const auto& line : test::Lines(output)) newPaths.push_back(test::Fields(line).back());
    ASSERT_EQ(newPaths.size(), 6u);

    const TracedRun some = Traced({"restore", newPaths[0], newPaths[3]});
    EXPECT_EQ(some.broken, std::vector<std::string>{});
    EXPECT_EQ(some.renamesBack, 2);
    EXPECT_EQ(some.logReplaced, 1);

    const TracedRun all = Traced({"restore", "--all"});
    EXPECT_EQ(all.broken, std::vector<std::string>{});
    EXPECT_EQ(all.renamesBack, 4);
    EXPECT_EQ(all.logReplaced + all.logDeleted, 2);
    EXPECT_EQ(all.logDeleted, 1);
    for (const auto& file : files) EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
}  // namespace dtm
