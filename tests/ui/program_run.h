// Runs the built program as a process of its own, from a copy in a folder
// of the test's choosing, and answers its message boxes.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_catcher.h"
#include "fileops/win32/unique_handle.h"
#include "support/temp_dir.h"

namespace dtm::test {

// The built dovetailmoss.exe as a Windows path, or the one DTM_PROGRAM names.
std::u16string BuiltProgram();

// The built program copied into a temporary folder of its own, so that the
// settings file it keeps beside itself lands there.
struct ProgramCopy {
    ProgramCopy();
    TempDir folder;
    std::u16string exe = folder.Path(u"dovetailmoss.exe");
};

class ProgramRun {
public:
    // Starts exe with the working folder and arguments given and waits for its window.
    ProgramRun(const std::u16string& exe, const std::u16string& workingFolder,
               const std::vector<std::u16string>& args = {});
    ~ProgramRun();

    HWND Window() const noexcept { return window_; }
    RECT WindowRect() const;
    // Closes the window as the user would and waits for the process to end;
    // returns its exit code.
    DWORD Close();
    // Presses one of the window's buttons, by its caption, and returns when
    // its handler has run (message boxes it shows are answered by boxes).
    void Press(const wchar_t* caption) const;
    // The same, posted: returns at once, and the handler runs in turn with
    // what else is posted to the window.
    void PressLater(const wchar_t* caption) const;
    // Waits up to the timeout for the process to end on its own; true if it did.
    bool EndedWithin(DWORD timeoutMs) const;
    // Ends the process at once, as a crash would, and waits until it is gone.
    void Kill();
    DWORD ExitCode() const;
    DWORD ProcessId() const { return ::GetProcessId(process_.get()); }

    std::unique_ptr<DialogCatcher> boxes;

private:
    win32::UniqueKernelHandle process_;
    HWND window_ = nullptr;
};

}  // namespace dtm::test
