// Measures the window as its user waits for it: files dropped on the real
// main window the way the shell drops them, a button pressed, and the time
// until the list is empty. Beside each window pass, in the same run, a bare
// loop of the direct system calls each file needs, once before and once
// after the pass to even out a noisy machine, the ratio being the median of
// the rounds' own ratios. The bare loop is the floor of a renamer that keeps
// a crash-safe log (see BareRename and BareRestore):
//   rename:  per file the stamp, CreateFileW for the probe, one WriteFile
//            of the entry; per group of files (1, 2, 4 ... 256, as the
//            window makes them) one FlushFileBuffers of the log before the
//            group's SHFileOperationW renames; the folders flushed where
//            the window flushes them (the log's when the log is made, the
//            files' at the end);
//   restore: SHFileOperationW back, the files' folder flushed, then the log
//            written anew (a new file, flushed, moved over the old one).
// Then restoring against a 100,000-entry log against a 10-entry one, and the
// time a drop of 5,000 files takes to be listed. Medians of several rounds.
// Arguments: [files] [rounds] [entries], default 1000 5 100000; 0 entries
// leaves the restore against logs out. With "memory [entries]" (default
// 1,000,000) it measures instead what the window holds with a log that large.
#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_util.h"
#include "support/log_lines.h"
#include "dialog_catcher.h"
#include "drop.h"
#include "fileops/decimal_text.h"
#include "fileops/utf.h"
#include "fileops/win32/unique_handle.h"
#include "fileops/win32/wide.h"
#include "ui/Unit1.h"
#include "ui/framework/application.h"

namespace dtm::bench {
namespace {

namespace fs = std::filesystem;

// The files MakeFiles makes, by their full paths.
std::vector<std::u16string> MakeFilePaths(const Folder& folder, int count) {
    std::vector<std::u16string> paths;
    for (const auto& name : MakeFiles(folder, count)) paths.push_back(folder.Path(name));
    return paths;
}

std::vector<std::u16string> PathsIn(const Folder& folder) {
    std::vector<std::u16string> paths;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.is_regular_file()) paths.push_back(entry.path().u16string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

int ShellRenameDirect(const std::u16string& from, const std::u16string& to) {
    std::vector<wchar_t> a(from.begin(), from.end()), b(to.begin(), to.end());
    a.insert(a.end(), 2, L'\0');
    b.insert(b.end(), 2, L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_RENAME;
    op.pFrom = a.data();
    op.pTo = b.data();
    op.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return ::SHFileOperationW(&op);
}

std::u16string FileName(const std::u16string& path) { return path.substr(path.rfind(u'\\') + 1); }

// Makes the folder's names durable, as the window's pass does: the folder
// opened with backup semantics and flushed.
void FlushFolderNames(const std::u16string& folder) {
    const win32::UniqueFile handle(::CreateFileW(win32::Wide(folder), GENERIC_WRITE,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ::FlushFileBuffers(handle.get());
}

// The floor of a renamer that keeps a crash-safe log, called directly, in
// groups as the window makes them (1, 2, 4 ... 256 files): each file's
// stamp, CreateFileW for the probe and one WriteFile of its entry; the log
// flushed once for the group (its folder too, the first time, when the log
// was made); then the group's renames by SHFileOperationW; the files' folder
// flushed once the pass is done. Returns the new paths.
std::vector<std::u16string> BareRename(const std::vector<std::u16string>& paths, const Folder& work, double& seconds) {
    std::vector<std::u16string> renamed;
    const auto start = Clock::now();
    win32::UniqueFile log(::CreateFileW((work.path() / "bare_log.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    bool made = ::GetLastError() != ERROR_ALREADY_EXISTS;
    ::SetFilePointer(log.get(), 0, nullptr, FILE_END);
    DWORD lastTick = 0;
    std::size_t groupSize = 1;
    for (std::size_t first = 0; first < paths.size(); first += groupSize, groupSize = std::min<std::size_t>(groupSize * 2, 256)) {
        const std::size_t end = std::min(paths.size(), first + groupSize);
        for (std::size_t i = first; i < end; ++i) {
            const std::u16string& path = paths[i];
            const std::time_t now = std::time(nullptr);
            const std::tm local = *std::localtime(&now);
            DWORD tick = ::GetTickCount();
            if (tick <= lastTick) tick = lastTick + 1;
            lastTick = tick;
            char stamp[64];
            std::snprintf(stamp, sizeof stamp, "%.4d%.2d%.2d-%.2d%.2d%.2d-%.8d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(tick));
            {
                // The probe: opened and closed at once.
                const win32::UniqueFile probe(::CreateFileW(win32::Wide(path), GENERIC_READ | GENERIC_WRITE,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                            FILE_ATTRIBUTE_NORMAL, nullptr));
            }
            const std::u16string folder = path.substr(0, path.rfind(u'\\') + 1);
            const std::u16string newName = u"dovetailmoss" + FromUtf8(stamp) + u".jpg";
            const std::string entry = EncodeLines({folder, FileName(path), newName});
            DWORD written = 0;
            ::WriteFile(log.get(), entry.data(), static_cast<DWORD>(entry.size()), &written, nullptr);
            renamed.push_back(folder + newName);
        }
        ::FlushFileBuffers(log.get());
        if (made) {
            FlushFolderNames(work.path().u16string());
            made = false;
        }
        for (std::size_t i = first; i < end; ++i) ShellRenameDirect(paths[i], renamed[i]);
    }
    if (!renamed.empty()) FlushFolderNames(renamed.front().substr(0, renamed.front().rfind(u'\\')));
    log.reset();
    seconds = Seconds(Clock::now() - start);
    return renamed;
}

// Renames back by SHFileOperationW (to names of its own: the bare loop keeps
// no log to read), flushes the files' folder, then writes the log anew as
// the window does: a new file written, flushed, and moved over the old one.
double BareRestore(const std::vector<std::u16string>& renamed, const Folder& work) {
    const auto start = Clock::now();
    int n = 0;
    for (const auto& path : renamed) {
        const std::u16string folder = path.substr(0, path.rfind(u'\\') + 1);
        ShellRenameDirect(path, folder + u"写真 " + DecimalText(n++) + u".jpg");
    }
    if (!renamed.empty()) FlushFolderNames(renamed.front().substr(0, renamed.front().rfind(u'\\')));
    const fs::path logPath = work.path() / "bare_log.txt";
    const fs::path newPath = work.path() / "bare_log.txt.new";
    {
        const win32::UniqueFile log(::CreateFileW(newPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        const std::string bom = EncodeLog(std::vector<std::u16string>{});
        DWORD written = 0;
        ::WriteFile(log.get(), bom.data(), static_cast<DWORD>(bom.size()), &written, nullptr);
        ::FlushFileBuffers(log.get());
    }
    ::MoveFileExW(newPath.c_str(), logPath.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return Seconds(Clock::now() - start);
}

// The real main window, with the working folder (and so its rename log) in
// a folder of its own.
class Window {
public:
    explicit Window(const Folder& work) {
        fs::current_path(work.path());
        log_ = ui::NewRenameLog();
        form_ = std::make_unique<ui::TForm1>(*log_);
        ::ShowWindow(form_->Handle(), SW_SHOWNOACTIVATE);
        ::UpdateWindow(form_->Handle());
    }
    ~Window() {
        form_->Destroy();
        form_.reset();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    double Drop(const std::vector<std::u16string>& paths) {
        const auto start = Clock::now();
        test::DropFiles(form_->Handle(), paths);
        Settle();
        return Seconds(Clock::now() - start);
    }
    // Presses the button; the pass runs inside the click, so the list is
    // empty (or the pass stopped) when the message returns.
    double Press(const ui::TButton& button) {
        const auto start = Clock::now();
        ::SendMessageW(button.Handle(), BM_CLICK, 0, 0);
        Settle();
        const double seconds = Seconds(Clock::now() - start);
        if (form_->ListView1->Count() != 0) {
            std::printf("  the pass left %d rows\n", form_->ListView1->Count());
        }
        return seconds;
    }
    ui::TForm1& form() { return *form_; }

private:
    // What a user sees: the window drawn after the change.
    void Settle() {
        ::UpdateWindow(form_->Handle());
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    std::unique_ptr<RenameLogFile> log_;  // outlives the window
    std::unique_ptr<ui::TForm1> form_;
};

void Report(const char* what, double measured, double bare, double ratio, double goal) {
    std::printf("%-52s %8.3f s  bare %8.3f s  ratio %5.2f  (goal <= %.2f) %s\n", what, measured, bare, ratio, goal,
                ratio <= goal ? "met" : "NOT MET");
}

// The window's time against the mean of the bare loops on either side of it.
struct Bracketed {
    std::vector<double> window, bare, ratios;
    void Add(double windowTime, double bareBefore, double bareAfter) {
        window.push_back(windowTime);
        bare.push_back((bareBefore + bareAfter) / 2);
        ratios.push_back(window.back() / bare.back());
    }
    // The ratio is the median of the rounds' own ratios: the machine's speed
    // drifts between rounds more than within one.
    void Report(const char* what, double goal) const {
        bench::Report(what, Median(window), Median(bare), Median(ratios), goal);
    }
};

void RenameAndRestore(int files, int rounds) {
    std::printf("window passes over %d files, %d rounds\n", files, rounds);
    Bracketed rename, restore;
    for (int round = 0; round < rounds; ++round) {
        Folder work("work"), before("before"), window("window"), after("after");
        const auto paths = MakeFilePaths(window, files);
        const auto afterPaths = MakeFilePaths(after, files);
        Window w(work);
        // Each window pass runs between two bare loops over files of their own.
        double b1 = 0, b2 = 0;
        const auto renamedBefore = BareRename(MakeFilePaths(before, files), work, b1);
        w.Drop(paths);
        const double renameTime = w.Press(*w.form().execute);
        const auto renamedAfter = BareRename(afterPaths, work, b2);
        const double r1 = BareRestore(renamedBefore, work);
        w.Drop(PathsIn(window));
        const double restoreTime = w.Press(*w.form().restore);
        const double r2 = BareRestore(renamedAfter, work);
        rename.Add(renameTime, b1, b2);
        restore.Add(restoreTime, r1, r2);
        std::printf("  round %d: rename %.3f s (bare %.3f, %.3f), restore %.3f s (bare %.3f, %.3f)\n", round + 1,
                    renameTime, b1, b2, restoreTime, r1, r2);
    }
    rename.Report("window rename pass / bare loop", 1.15);
    restore.Report("window restore pass / bare loop", 1.15);
}

// The window's restore of files renamed by the window itself, with
// otherEntries already in the log.
double RestoreAgainst(int files, int otherEntries) {
    Folder work("work"), folder("files");
    {
        std::ofstream out(work.path() / "dovetailmoss_rename.txt", std::ios::binary);
        const std::string bytes = EncodeLog(LogLines(otherEntries));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const auto paths = MakeFilePaths(folder, files);
    Window w(work);
    w.Drop(paths);
    w.Press(*w.form().execute);
    w.Drop(PathsIn(folder));
    return w.Press(*w.form().restore);
}

void RestoreAgainstLogs(int files, int entries, int rounds) {
    std::vector<double> large, small;
    for (int round = 0; round < rounds; ++round) {
        small.push_back(RestoreAgainst(files, 10));
        large.push_back(RestoreAgainst(files, entries));
    }
    char what[96];
    std::snprintf(what, sizeof what, "window restore of %d, %d-entry log / 10-entry log", files, entries);
    Report(what, Median(large), Median(small), Median(large) / Median(small), 1.10);
}

// The median time a drop of paths on a new window takes to be listed.
void TimeDrop(const std::string& what, const std::vector<std::u16string>& paths, int rounds) {
    Folder work("work");
    std::vector<double> times;
    Window w(work);
    for (int round = 0; round < rounds; ++round) times.push_back(w.Drop(paths));
    std::printf("%-52s %8.3f s  (goal < 1 s) %s\n", what.c_str(), Median(times), Median(times) < 1.0 ? "met" : "NOT MET");
}

void DropListing(int files, int rounds) {
    // Spread over folders of 1,000: under Wine a look-up costs time in
    // proportion to the size of its folder, which measures Wine.
    std::vector<std::unique_ptr<Folder>> folders;
    std::vector<std::u16string> paths;
    for (int made = 0; made < files; made += 1000) {
        folders.push_back(std::make_unique<Folder>("drop"));
        const auto some = MakeFilePaths(*folders.back(), std::min(1000, files - made));
        paths.insert(paths.end(), some.begin(), some.end());
    }
    TimeDrop("drop of " + std::to_string(files) + " files listed", paths, rounds);
}

// Files named as a camera names them, in one folder: each name could be a
// short name, so each needs its long form looked up.
void CameraDropListing(int files, int rounds) {
    Folder camera("camera");
    std::vector<std::u16string> shots;
    for (int i = 1; i <= files; ++i) {
        const std::u16string number = DecimalText(10000 + i).substr(1);
        shots.push_back(camera.Path(u"IMG_" + number + u".JPG"));
        std::ofstream(fs::path(shots.back()));
    }
    TimeDrop("drop of " + std::to_string(files) + " camera files (IMG_0001.JPG...) listed", shots, rounds);
}

// What the process holds: its private bytes and working set, now and at
// their peaks.
struct Memory {
    double privateMb, peakPrivateMb, workingMb, peakWorkingMb;
};

Memory MemoryNow() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    constexpr double kMb = 1024.0 * 1024.0;
    return {counters.PagefileUsage / kMb, counters.PeakPagefileUsage / kMb, counters.WorkingSetSize / kMb,
            counters.PeakWorkingSetSize / kMb};
}

// The window with a log of entries entries, as a user meets it: started
// (the log loaded), one file dropped and restored (the log looked up and
// rewritten), closed (the log saved). The log is written in pieces, so
// that the benchmark's own peak stays below the window's.
void MemoryWithLog(int entries) {
    Folder work("work"), folder("files");
    const std::u16string newName = u"dovetailmoss20261215-093000-10000000.jpg";
    unsigned long long logBytes = 0;
    {
        std::ofstream out(work.path() / "dovetailmoss_rename.txt", std::ios::binary);
        std::string bytes = EncodeLog({});
        for (int i = 0; i < entries; ++i) {
            bytes += EncodeLines({folder.Slash(), u"写真 " + DecimalText(i) + u".jpg",
                                  u"dovetailmoss20261215-093000-" + DecimalText(10000000 + i) + u".jpg"});
            if (bytes.size() > (1u << 20) || i + 1 == entries) {
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                logBytes += bytes.size();
                bytes.clear();
            }
        }
    }
    std::ofstream(std::filesystem::path(folder.Path(newName)));
    const Memory before = MemoryNow();
    Memory loaded{}, restored{};
    double restoreTime = 0;
    {
        Window w(work);
        loaded = MemoryNow();
        w.Drop({folder.Path(newName)});
        restoreTime = w.Press(*w.form().restore);
        restored = MemoryNow();
    }
    const Memory closed = MemoryNow();
    std::printf("window with a %d-entry log (%.0f MB), %d-bit build\n", entries, logBytes / 1048576.0,
                static_cast<int>(sizeof(void*) * 8));
    // (Wine's peak of private bytes lags behind what it reports now; the
    // working set's peak is the one to go by.)
    std::printf("  private bytes: %.0f MB before the window, %.0f MB once it loaded the log, %.0f MB after a restore "
                "(%.2f s), %.0f MB after its exit, peak as reported %.0f MB\n",
                before.privateMb, loaded.privateMb, restored.privateMb, restoreTime, closed.privateMb,
                closed.peakPrivateMb);
    std::printf("  working set:   %.0f MB before the window, %.0f MB once it loaded the log, %.0f MB after a restore, "
                "peak %.0f MB\n",
                before.workingMb, loaded.workingMb, restored.workingMb, closed.peakWorkingMb);
    std::printf("  restored: %s\n", fs::exists(folder.Path(u"写真 0.jpg")) ? "yes" : "NO");
}

}  // namespace
}  // namespace dtm::bench

int wmain(int argc, wchar_t** argv) {
    using namespace dtm::bench;
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const int files = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 1000;
    const int rounds = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 5;
    const int entries = argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 100000;
    dtm::ui::Application.Title = u"dovetailmoss";
    dtm::ui::Application.Initialize();
    // A pass that stops shows a box; it is answered and reported, not waited on.
    dtm::test::DialogCatcher boxes;
    const auto previous = fs::current_path();
    if (argc > 1 && std::wstring(argv[1]) == L"memory") {
        MemoryWithLog(argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 1000000);
        fs::current_path(previous);
        for (const auto& box : boxes.Take()) std::printf("a box said: %s\n", dtm::ToUtf8(box.text).c_str());
        return 0;
    }
    DropListing(5000, rounds);
    CameraDropListing(5000, rounds);
    RenameAndRestore(files, rounds);
    if (entries > 0) RestoreAgainstLogs(files, entries, rounds);
    fs::current_path(previous);
    for (const auto& box : boxes.Take()) std::printf("a box said: %s\n", dtm::ToUtf8(box.text).c_str());
    return 0;
}
