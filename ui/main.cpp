// The program entry: the application object, the main window and the message loop.
#include <windows.h>

#include "ui/Unit1.h"
#include "ui/command_line.h"
#include "ui/framework/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
    using namespace dtm::ui;
    try {
        Application.Initialize();
        Application.MainFormOnTaskBar = true;
        Application.Title = std::u16string(kProgramTitle);
        // The log outlives the window, which holds on to it.
        const std::unique_ptr<dtm::RenameLogFile> log = NewRenameLog();
        Form1 = std::make_unique<TForm1>(*log);
        // Files handed over on the command line are listed as a drop would list them.
        const std::vector<std::u16string> files = CommandLineFiles(::GetCommandLineW());
        if (!files.empty()) Form1->ListFiles(files);
        Form1->Show(show);
        Application.Run();
        Form1->Destroy();
        Form1.reset();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    } catch (...) {
        // Not one of the program's own errors: reported with an empty text.
        Application.ShowException(std::u16string_view());
    }
    return 0;
}
