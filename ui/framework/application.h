// The application object: its title, the main window, the message loop and
// the two kinds of message box every window of the program shows.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace dtm::ui {

class TApplication {
public:
    // Registers the common controls the windows use.
    void Initialize();

    std::u16string Title;
    // The main window owns the taskbar button.
    bool MainFormOnTaskBar = false;

    void SetMainWindow(HWND window) noexcept { mainWindow_ = window; }
    HWND MainWindow() const noexcept { return mainWindow_; }

    // Runs the message loop until the main window asks to quit.
    void Run();
    // Ends the message loop after the message being handled.
    void Terminate() noexcept;

    // A modal box with the text, the title as caption and one OK button;
    // returns when the user has pressed OK.
    void ShowMessage(std::u16string_view text) const noexcept;
    // The error report: the error's text in a modal box with a stop icon.
    void ShowException(const std::exception& error) const noexcept;
    void ShowException(std::u16string_view text) const noexcept;

private:
    HWND mainWindow_ = nullptr;
};

extern TApplication Application;

// Shows the text with the application's title; what the passes' messages use.
void ShowMessage(std::u16string_view text);

}  // namespace dtm::ui
