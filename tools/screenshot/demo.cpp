// Opens the main window on a few sample files for a screenshot: makes them in
// a temporary folder, drops them on the window and keeps it up for the
// number of seconds given (default 5).
#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <fstream>

#include "drop.h"
#include "ui/Unit1.h"
#include "ui/framework/application.h"

namespace {

void CALLBACK EndDemo(HWND, UINT, UINT_PTR, DWORD) { dtm::ui::Application.Terminate(); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace dtm::ui;
    namespace fs = std::filesystem;
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) : 5;
    const fs::path folder = fs::temp_directory_path() / u"dovetailmoss サンプル";
    fs::create_directories(folder);
    std::vector<std::u16string> paths;
    for (const char16_t* name : {u"見積書_2026年12月.xlsx", u"会議メモ（第3回）.docx", u"写真 001.JPG", u"報告書.final.pdf"}) {
        std::ofstream(folder / name) << "sample";
        paths.push_back((folder / name).u16string());
    }
    const fs::path previous = fs::current_path();
    fs::current_path(folder);

    Application.Initialize();
    Application.MainFormOnTaskBar = true;
    Application.Title = std::u16string(kProgramTitle);
    const std::unique_ptr<dtm::RenameLogFile> renameLog = NewRenameLog();
    Form1 = std::make_unique<TForm1>(*renameLog);
    // Wholly on the screen at any DPI, so that the picture holds all of it.
    ::SetWindowPos(Form1->Handle(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Form1->Show(SW_SHOWNORMAL);
    dtm::test::DropFiles(Form1->Handle(), paths);
    ::SetTimer(Form1->Handle(), 1, seconds * 1000, &EndDemo);
    Application.Run();
    Form1.reset();
    fs::current_path(previous);
    fs::remove_all(folder);
    return 0;
}
