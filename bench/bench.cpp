// Measures the renaming core against bare loops of the calls it cannot do
// without, side by side in one run, on files it makes in a temporary folder:
//   1. loading and saving a 100,000-entry log against reading and writing
//      the same bytes raw;
//   2. the rename pass over 5,000 files against a bare loop of the stamp, the
//      lock probe, one write of the entry to the log file, one flush for
//      each group of entries (groups as large as the pass's) before their
//      renames, one flush of the log's folder once the log is made, and
//      each rename with the look at the disk that tells whether it happened;
//   3. the restore pass over 5,000 files against a bare loop of the renames
//      back (each with its look at the disk), the entry removals, one flush
//      of the files' folder and the one write of the log they leave;
//   4. restoring 10,000 files against a 100,000-entry log and a 10-entry one.
// Prints each ratio with the sizes used. Arguments: [files] [entries] to
// scale 2-4 and 1.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench_util.h"
#include "core/checked_rename.h"
#include "core/log_format.h"
#include "core/log_view.h"
#include "core/rename_log.h"
#include "core/rename_log_file.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "fileops/decimal_text.h"
#include "fileops/file_io.h"
#include "fileops/file_presence.h"
#include "fileops/folder_flush.h"
#include "fileops/utf.h"
#include "support/fakes.h"
#include "support/log_lines.h"
#include "texts/window_text.h"

namespace dtm::bench {
namespace {

namespace fs = std::filesystem;

// Times what run does; setup runs first, untimed, each time.
double Time(const std::function<void()>& setup, const std::function<void()>& run, int repeats) {
    std::vector<double> times;
    for (int r = 0; r < repeats; ++r) {
        setup();
        const auto start = Clock::now();
        run();
        times.push_back(Seconds(Clock::now() - start));
    }
    return Median(times);
}

// What is measured must have worked: a failure ends the run.
void Must(const FileError& error) {
    if (!error) return;
    std::fprintf(stderr, "%s\n", ToUtf8(FailureText(error)).c_str());
    std::exit(1);
}

void Report(const char* what, double measured, double bare, double goal) {
    const double ratio = measured / bare;
    std::printf("%-58s %9.3f s  bare %9.3f s  ratio %5.2f  (goal <= %.2f) %s\n", what, measured, bare, ratio, goal,
                ratio <= goal ? "met" : "NOT MET");
}

void LoadAndSave(int entries) {
    Folder folder("log");
    const std::string bytes = EncodeLog(LogLines(entries));
    const std::u16string file = folder.Path(u"dovetailmoss_rename.txt");
    Must(CreateNewFile(file, bytes));
    std::printf("log of %d entries, %.1f MB\n", entries, static_cast<double>(bytes.size()) / (1024 * 1024));

    LogView view;
    std::string raw;
    const double load = Time([] {}, [&] { Must(view.Read(file)); }, 5);
    const double read = Time([] {}, [&] { Must(ReadWholeFile(file, raw)); }, 5);
    Report("load the log / read its bytes", load, read, 3.0);

    // Written as the log's rewrite writes it.
    TRenameLog log;
    log.Assign(DecodeLogText(raw));
    const auto save = [&] { Must(ReplaceFileContent(file, [&](const PieceWriter& write) { return log.WriteTo(write); })); };
    int n = 0;
    const double saved = Time([] {}, save, 5);
    // The raw write reaches the disk too, as the log's save does.
    const double write = Time([] {}, [&] { Must(CreateNewFile(folder.Path(u"raw" + DecimalText(n++)), raw)); }, 5);
    Report("save the log / write its bytes", saved, write, 3.0);
}

struct Batch {
    Folder files{"files"};
    Folder work{"work"};
    std::vector<std::u16string> names;
};

void RenameAndRestore(int count) {
    std::printf("passes over %d files\n", count);
    SystemClock clock;
    test::RecordingSink sink;
    std::vector<double> pass, bare, restore, bareRestore;
    FileOperations& files = SystemFileOperations();
    for (int round = 0; round < 3; ++round) {
        // The pass.
        Batch a;
        a.names = MakeFiles(a.files, count);
        RenameLogFile logFile(a.work.Path(kRenameLogFileName), sink);
        const TRenameLog& log = logFile.InMemory();
        StampMaker stamps(clock);
        test::VectorList list;
        for (const auto& n : a.names) list.Add(a.files.Slash(), n);
        auto start = Clock::now();
        RunRenamePass(list, logFile, stamps, sink);
        pass.push_back(Seconds(Clock::now() - start));

        // Its bare loop.
        Batch b;
        b.names = MakeFiles(b.files, count);
        StampMaker bareStamps(clock);
        std::vector<std::u16string> newNames;
        std::unordered_map<std::u16string, std::u16string> oldNameOf;
        start = Clock::now();
        {
            AppendingFile out;
            Must(out.Open(b.work.Path(kRenameLogFileName)));
            // Entries reach the disk before their renames, in groups as
            // large as the pass's.
            std::size_t group = 1;
            for (std::size_t first = 0; first < b.names.size(); first += group, group = std::min(2 * group, kMaxRenameGroup)) {
                const std::size_t end = std::min(first + group, b.names.size());
                std::vector<std::u16string> sources, targets;
                for (std::size_t i = first; i < end; ++i) {
                    const std::u16string newName = u"dovetailmoss" + bareStamps.Next() + u".jpg";
                    sources.push_back(b.files.Path(b.names[i]));
                    IsLocked(sources.back());
                    Must(out.Append(EncodeLines({b.files.Slash(), b.names[i], newName})));
                    targets.push_back(b.files.Path(newName));
                    newNames.push_back(newName);
                    oldNameOf.emplace(newName, b.names[i]);
                }
                Must(out.Flush());
                // The log file's own name reaches the disk before the first rename.
                if (first == 0) Must(FlushFolder(b.work.Slash()));
                for (std::size_t i = 0; i < sources.size(); ++i) {
                    RenameAndLook(files, sources[i], targets[i], UniqueName::kTarget);
                }
            }
            Must(out.Flush());
            out.Close();
        }
        bare.push_back(Seconds(Clock::now() - start));

        // The restore pass over what the pass renamed.
        for (int e = 0; e < log.LastEntry() + 1; ++e) list.Add(a.files.Slash(), std::u16string(log.EntryLine(e, 2)));
        start = Clock::now();
        RunRestorePass(list, logFile, sink);
        restore.push_back(Seconds(Clock::now() - start));

        // Its bare loop: each rename back and entry removal, then the one
        // write of the log that is left.
        start = Clock::now();
        for (const auto& newName : newNames) {
            const auto found = oldNameOf.find(newName);
            RenameAndLook(files, b.files.Path(newName), b.files.Path(found->second), UniqueName::kSource);
            oldNameOf.erase(found);
        }
        {
            // The renames back reach the disk before the log drops their entries.
            Must(FlushFolder(b.files.Slash()));
            Must(ReplaceFileContent(b.work.Path(kRenameLogFileName), [](const PieceWriter& write) {
                return write(EncodeLog(std::vector<std::u16string>{}));
            }));
        }
        bareRestore.push_back(Seconds(Clock::now() - start));
        if (!sink.texts.empty()) std::printf("  (the passes said: %s)\n", ToUtf8(sink.texts.front()).c_str());
    }
    Report("rename pass / bare loop", Median(pass), Median(bare), 1.25);
    Report("restore pass / bare loop", Median(restore), Median(bare.empty() ? restore : bareRestore), 1.25);
}

double RestoreAgainst(int files, int otherEntries) {
    Batch batch;
    batch.names = MakeFiles(batch.files, files);
    test::RecordingSink sink;
    RenameLogFile logFile(batch.work.Path(kRenameLogFileName), sink);
    const TRenameLog& log = logFile.InMemory();
    Must(CreateNewFile(batch.work.Path(kRenameLogFileName), EncodeLog(LogLines(otherEntries))));
    logFile.LoadAtStart();
    SystemClock clock;
    StampMaker stamps(clock);
    test::VectorList list;
    for (const auto& n : batch.names) list.Add(batch.files.Slash(), n);
    RunRenamePass(list, logFile, stamps, sink);
    for (int e = otherEntries; e < log.LastEntry() + 1; ++e) list.Add(batch.files.Slash(), std::u16string(log.EntryLine(e, 2)));
    const auto start = Clock::now();
    RunRestorePass(list, logFile, sink);
    return Seconds(Clock::now() - start);
}

}  // namespace
}  // namespace dtm::bench

int main(int argc, char** argv) {
    using namespace dtm::bench;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int files = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int entries = argc > 2 ? std::atoi(argv[2]) : 100000;
    LoadAndSave(entries);
    RenameAndRestore(files);
    const double small = RestoreAgainst(2 * files, 10);
    const double large = RestoreAgainst(2 * files, entries);
    std::printf("restore %d files against %d entries / against 10 entries", 2 * files, entries);
    std::printf("  %9.3f s  %9.3f s  ratio %5.2f\n", large, small, large / small);
    return 0;
}
