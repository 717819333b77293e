// The program's one window: a list of dropped files and four buttons that
// rename them, restore them, clear the list and show the version.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pacer.h"
#include "core/rename_log_file.h"
#include "core/seams.h"
#include "core/stamp.h"
#include "dtm_version.h"
#include "ui/framework/controls.h"
#include "ui/framework/handles.h"
#include "ui/framework/taskbar_progress.h"
#include "ui/framework/window.h"
#include "ui/list_view_rows.h"

namespace dtm::ui {

inline constexpr std::u16string_view kProgramTitle = u"dovetailmoss";
inline constexpr std::u16string_view kSettingsFileName = u"dovetailmoss.ini";
inline constexpr std::u16string_view kAboutText =
    u"dovetailmoss v" DTM_VERSION_TEXT_U16 u"\n\nCopyright (C) 2026 the dovetailmoss developers";

// A rename log for the working folder's file, whose notices are message
// boxes. The program's entry makes it before the window and destroys it after.
std::unique_ptr<RenameLogFile> NewRenameLog();
// Full path of the settings file, set when the main window is created.
extern std::u16string SettingsPath;

// What the window shows of a pass: the caption, the buttons, drop intake and
// the taskbar button all follow from it.
struct PassState {
    bool busy = false;
    std::size_t total = 0;             // rows when the pass began
    std::optional<std::size_t> drawn;  // rows done as last drawn; none before the first drawing
    bool waiting = false;              // for another copy of the program to let the log's lock go
    std::u16string waitingFor = {};    // that copy in the caption's words; empty where its lock file does not say
    bool idle() const noexcept { return !busy && !waiting; }
};

// The window is also what a change to the log does while another copy of
// the program holds the log's lock.
class TForm1 final : public Window, private LockWait {
public:
    // Creates the window and its controls, then runs FormCreate. The log
    // must outlive the window.
    explicit TForm1(RenameLogFile& log);
    ~TForm1() override;

    // The window's outer position in screen pixels.
    int Left() const;
    int Top() const;
    void SetLeft(int left) const;
    void SetTop(int top) const;
    void Show(int how) const { ::ShowWindow(Handle(), how); }

    // Runs FormDestroy, then destroys the window.
    void Destroy() noexcept;

    // Handlers, as the controls and messages reach them.
    void FormCreate();
    void FormDestroy();
    void WMDropFiles(HDROP drop);
    // Replaces the list with the files among the paths given, in their
    // order, each under its long name (see ResolveHandedPath); folders and
    // missing paths are left out, and a path the system would not take as
    // written (a name ending in a dot or a space, a device's name) is refused
    // with a message. Drops and the command line both come in here.
    void ListFiles(const std::vector<std::u16string>& paths);
    void executeClick();
    void restoreClick();
    void Button4Click();
    void Button3Click();

    std::unique_ptr<TListView> ListView1;
    // Button3 shows the About text (バージョン情報), Button4 clears the list
    // (クリア): the designer's names, which the layout and its tests keep.
    std::unique_ptr<TButton> Button3;
    std::unique_ptr<TButton> Button4;
    std::unique_ptr<TButton> execute;
    std::unique_ptr<TButton> restore;

protected:
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Runs a pass over the list with the window kept alive: its buttons and
    // drop intake are off until the pass ends, and every so often the list,
    // the caption and the taskbar button show how far it has got, and
    // waiting messages are handled. A close among them stops the pass at its
    // next group of files.
    void RunPass(const std::function<void(PendingList&)>& pass);
    void BeginBusy();
    void EndBusy() noexcept;
    void OnRowDone();
    void ShowProgress();
    // The buttons and drop intake, off during a pass.
    void EnableInput(bool on);
    void PumpWaitingMessages();
    // The one place the pass state is pushed into the window.
    void BindUI();
    // A close or quit asked for while busy or waiting, carried out now.
    void PostDeferredClose() noexcept;
    // While the lock is held elsewhere: the caption says the window waits,
    // buttons and drops are off, and messages go on being handled.
    void Waiting(const LockHolder& holder, std::u16string_view logPath) override;
    void Pause(unsigned ms) override;
    void Over() noexcept override;

    void OnClose();
    // The keyboard focus kept on a control across the window's activations.
    void RememberFocus() noexcept;
    void FocusControl() const noexcept;
    void OnDpiChanged(int dpi, const RECT& suggested);
    // The one place the designed layout is pushed into the controls.
    void ApplyLayout(int dpi);
    void LoadRenameLog();
    void SaveRenameLog();

    UniqueGdiObject font_;
    SystemClock clock_;
    StampMaker stamps_{clock_};
    RenameLogFile& log_;  // the program's, which outlives the window

    PassState pass_;
    std::optional<TaskbarProgress> taskbar_;  // during a pass
    bool closeRequested_ = false;  // asked for while busy: stops the pass, done when it ends
    bool quitRequested_ = false;
    // During a pass: waiting messages are handled every 50 ms; the progress
    // is drawn every 250 ms to 2 s, less often the more a drawing costs,
    // so that drawing takes about an eightieth of the pass.
    Pacer pump_{clock_, {50, 50}};
    Pacer progress_{clock_, {250, 250, 80, 2000}};
    HWND focusBeforePass_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the window was last deactivated
};

extern std::unique_ptr<TForm1> Form1;

}  // namespace dtm::ui
