#include "ui/Unit1.h"

#include <new>

#include "core/app_error.h"
#include "core/intake.h"
#include "core/rename_pass.h"
#include "core/restore_pass.h"
#include "core/scope_exit.h"
#include "fileops/absolute_path.h"
#include "fileops/decimal_text.h"
#include "fileops/file_presence.h"
#include "fileops/path_rules.h"
#include "fileops/win32/wide.h"
#include "texts/format_text.h"
#include "texts/user_texts.h"
#include "ui/framework/application.h"
#include "ui/framework/dpi.h"
#include "ui/framework/ini_file.h"
#include "ui/framework/message_params.h"
#include "ui/framework/placement.h"
#include "ui/list_view_rows.h"
#include "ui/message_box_sink.h"

namespace dtm::ui {

std::unique_ptr<RenameLogFile> NewRenameLog() {
    static MessageBoxSink notices;
    auto log = std::make_unique<RenameLogFile>(std::u16string(kRenameLogFileName), notices);
    // The console program, waiting for the log, says whom for.
    log->HoldAs(HolderKind::kWindow);
    return log;
}

std::u16string SettingsPath;
std::unique_ptr<TForm1> Form1;

namespace {

constexpr wchar_t kClassName[] = L"TForm1";
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr SIZE kClientSize{616, 308};
constexpr POINT kDesignedPosition{354, 666};
constexpr int kFontHeight = -11;

enum ControlId { kListView1 = 100, kButton3, kButton4, kExecute, kRestore };

constexpr std::u16string_view kSettingSection = u"setting";
constexpr std::u16string_view kTopKey = u"Top";
constexpr std::u16string_view kLeftKey = u"Left";

// During a pass, waiting messages are handled often enough that the window
// answers at once. The progress is drawn less often: each drawing of the list
// and the caption can cost as much as several renames (about 30 ms under
// Wine, half of it the list's new item count, the rest its repaint), so the
// time to the next one grows with what the last one cost, keeping the
// drawing to about an eightieth of the pass.

DWORD ExStyle() { return WS_EX_CONTROLPARENT | (Application.MainFormOnTaskBar ? WS_EX_APPWINDOW : 0); }

std::u16string ExecutableFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    return path::Folder(std::u16string(buffer.begin(), buffer.end()));
}

const std::u16string& SettingsFile() { return SettingsPath; }

std::u16string CaptionOf(const PassState& pass) {
    if (pass.waiting && !pass.waitingFor.empty()) return FormatText(text::kWaitingForCaption, {kProgramTitle, pass.waitingFor});
    if (pass.waiting) return FormatText(text::kWaitingCaption, {kProgramTitle});
    if (!pass.busy || !pass.drawn) return std::u16string(kProgramTitle);
    return FormatText(text::kProgressCaption, {kProgramTitle, DecimalText(*pass.drawn), DecimalText(pass.total)});
}

// Runs what loads or changes the log. The log is what takes memory by the
// hundred megabytes; memory running out meanwhile is said in the program's
// own words, not the runtime's.
template <class Change>
void ChangingTheLog(Change&& change) {
    try {
        change();
    } catch (const std::bad_alloc&) {
        throw AppError(Notice{NoticeKind::kLogTooLarge, FullPath(kRenameLogFileName)});
    }
}

// The outer window's top-left corner in screen pixels. A minimised window
// stands far off screen; its position is then the one it returns to.
POINT OuterPosition(HWND window) {
    if (!::IsIconic(window)) {
        RECT r;
        ::GetWindowRect(window, &r);
        return {r.left, r.top};
    }
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ::GetWindowPlacement(window, &placement);
    // The normal position is in work-area coordinates.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST), &monitor);
    return {placement.rcNormalPosition.left + monitor.rcWork.left - monitor.rcMonitor.left,
            placement.rcNormalPosition.top + monitor.rcWork.top - monitor.rcMonitor.top};
}

}  // namespace

TForm1::TForm1(RenameLogFile& log) : log_(log) {
    Register(kClassName, ::LoadIconW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1)),
             reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The caption comes with the rest of the state, in BindUI.
    Create(kClassName, L"", kStyle, ExStyle(), kDesignedPosition.x, kDesignedPosition.y, kClientSize.cx,
           kClientSize.cy);
    if (!::IsWindow(Application.MainWindow())) Application.SetMainWindow(Handle());
    // Created in tab order.
    ListView1 = std::make_unique<TListView>(Handle(), kListView1, DesignRect{8, 56, 600, 244}, std::vector<int>{300, 250});
    Button3 = std::make_unique<TButton>(Handle(), kButton3, DesignRect{496, 8, 112, 25}, u"バージョン情報");
    Button4 = std::make_unique<TButton>(Handle(), kButton4, DesignRect{200, 8, 75, 25}, u"クリア");
    execute = std::make_unique<TButton>(Handle(), kExecute, DesignRect{8, 8, 75, 25}, u"実行");
    restore = std::make_unique<TButton>(Handle(), kRestore, DesignRect{95, 8, 75, 25}, u"復元");
    execute->onClick = [this] { executeClick(); };
    restore->onClick = [this] { restoreClick(); };
    Button4->onClick = [this] { Button4Click(); };
    Button3->onClick = [this] { Button3Click(); };
    ApplyLayout(DpiOf(Handle()));
    try {
        FormCreate();
    } catch (const std::exception& error) {
        // The window opens all the same.
        Application.ShowException(error);
    }
}

TForm1::~TForm1() {
    // The log stays after the window and must not go on waiting through it.
    log_.StopWaitingWith(*this);
}

void TForm1::Destroy() noexcept {
    try {
        FormDestroy();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    }
    DestroyHandle();
}

int TForm1::Left() const { return OuterPosition(Handle()).x; }

int TForm1::Top() const { return OuterPosition(Handle()).y; }

void TForm1::SetLeft(int left) const {
    ::SetWindowPos(Handle(), nullptr, left, Top(), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::SetTop(int top) const {
    ::SetWindowPos(Handle(), nullptr, Left(), top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TForm1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DROPFILES:
        WMDropFiles(DropOf(wParam));
        return 0;
    case WM_COMMAND:
        // During a pass or a wait for the log no control's handler runs:
        // the buttons are off, and a click sent to them all the same (a
        // BM_CLICK, a command, a key) is dropped.
        if (!pass_.idle()) return 0;
        return ToSender(message, wParam, lParam);
    case WM_NOTIFY:
        return ToSender(message, wParam, lParam);
    case WM_ACTIVATE:
        // As a dialog does: the control with the focus is remembered when
        // the window loses activation (to a message box, say) and given the
        // focus again when it regains it, through WM_SETFOCUS.
        if (LOWORD(wParam) == WA_INACTIVE) RememberFocus();
        return Default(message, wParam, lParam);
    case WM_SETFOCUS:
        FocusControl();
        return 0;
    case WM_DPICHANGED: {
        const DpiChange change = DpiChangeOf(wParam, lParam);
        OnDpiChanged(change.dpi, change.suggested);
        return 0;
    }
    case WM_CLOSE:
        OnClose();
        return 0;
    default:
        return Default(message, wParam, lParam);
    }
}

void TForm1::OnClose() {
    // A pass under way stops before its next group of files (see RunPass),
    // and a wait for the lock finishes; the close is carried out then.
    if (!pass_.idle()) {
        closeRequested_ = true;
        return;
    }
    // The shutdown work runs when the window is destroyed after the loop.
    if (Handle() == Application.MainWindow()) Application.Terminate();
}

void TForm1::RememberFocus() noexcept {
    const HWND focus = ::GetFocus();
    if (focus && ::IsChild(Handle(), focus)) focus_ = focus;
}

void TForm1::FocusControl() const noexcept {
    // The first control of the tab order when none was remembered, or the
    // one remembered is off (a button during a pass).
    const bool usable = focus_ && ::IsWindow(focus_) && ::IsChild(Handle(), focus_) && ::IsWindowEnabled(focus_);
    ::SetFocus(usable ? focus_ : ListView1->Handle());
}

void TForm1::OnDpiChanged(int dpi, const RECT& suggested) {
    ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyLayout(dpi);
}

void TForm1::ApplyLayout(int dpi) {
    UniqueGdiObject font(::CreateFontW(Scale(kFontHeight, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma"));
    const SIZE outer = OuterSize({Scale(kClientSize.cx, dpi), Scale(kClientSize.cy, dpi)}, kStyle, ExStyle(), dpi);
    ::SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HFONT hfont = static_cast<HFONT>(font.get());
    for (const Control* control : {static_cast<const Control*>(ListView1.get()), static_cast<const Control*>(Button3.get()),
                                   static_cast<const Control*>(Button4.get()), static_cast<const Control*>(execute.get()),
                                   static_cast<const Control*>(restore.get())}) {
        control->Place(dpi, hfont);
    }
    ListView1->ScaleColumns(dpi);
    // The controls use the new font now; the old one may go.
    font_ = std::move(font);
}

void TForm1::WMDropFiles(HDROP drop) {
    const UniqueDrop release(drop);  // DragFinish however the handler ends
    if (!pass_.idle()) return;  // a drop that was already on its way when a pass began
    std::vector<std::u16string> paths;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, MAX_PATH);
    for (UINT i = 0; i < count; ++i) {
        // Read each path at its full length: a path cut to a fixed buffer
        // could name another, existing file.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::u16string dropped(length + 1, u'\0');
        const UINT got = ::DragQueryFileW(drop, i, win32::Wide(dropped), length + 1);
        if (got == 0 || got != length) continue;
        dropped.resize(got);
        paths.push_back(std::move(dropped));
    }
    ListFiles(paths);
}

void TForm1::ListFiles(const std::vector<std::u16string>& paths) {
    std::vector<std::u16string> refused;
    {
        ListView1->BeginUpdate();
        const ScopeExit endUpdate([this] { ListView1->EndUpdate(); });
        ListView1->Clear();
        HandedPathResolver resolver;
        for (const std::u16string& path : paths) {
            const HandedPath handed = TakeHandedPath(resolver, path, IdentityLook::kNotNeeded);
            switch (handed.what) {
            case Handed::kFile: ListView1->AddRow(path::Name(handed.path), path::Folder(handed.path)); break;
            // Folders and paths gone by now take no row, and need no word.
            case Handed::kNotAFile:
            case Handed::kMissing:
            case Handed::kUnspellable: break;
            case Handed::kNotTakenAsWritten: refused.push_back(FormatText(text::kNameNotTakenAsWritten, {path})); break;
            case Handed::kDeviceName: refused.push_back(FormatText(text::kNameIsDevice, {path})); break;
            }
        }
    }
    // Told once the list stands, so that the user sees what was taken.
    for (const std::u16string& text : refused) ShowMessage(text);
}

void TForm1::executeClick() {
    RunPass([this](PendingList& rows) {
        MessageBoxSink messages;
        RunRenamePass(rows, log_, stamps_, messages);
    });
}

void TForm1::restoreClick() {
    RunPass([this](PendingList& rows) {
        MessageBoxSink messages;
        RunRestorePass(rows, log_, messages);
    });
}

void TForm1::RunPass(const std::function<void(PendingList&)>& pass) {
    if (!pass_.idle()) return;
    BeginBusy();
    const ScopeExit busy([this] { EndBusy(); });
    ListViewRows rows(*ListView1, [this] { OnRowDone(); }, [this] { return closeRequested_; });
    ChangingTheLog([&] { pass(rows); });
}

void TForm1::BeginBusy() {
    pass_ = PassState{true, static_cast<std::size_t>(ListView1->Count()), std::nullopt};
    pump_.Start();
    progress_.Start();
    focusBeforePass_ = ::GetFocus();
    taskbar_.emplace(Handle());
    BindUI();
    ListView1->BeginUpdate();
}

void TForm1::EndBusy() noexcept {
    ListView1->EndUpdate();
    taskbar_.reset();
    pass_ = PassState{};
    BindUI();
    if (focusBeforePass_ && ::IsWindow(focusBeforePass_)) ::SetFocus(focusBeforePass_);
    PostDeferredClose();
}

void TForm1::PostDeferredClose() noexcept {
    if (quitRequested_) {
        quitRequested_ = false;
        ::PostQuitMessage(0);
    } else if (closeRequested_) {
        closeRequested_ = false;
        ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
    }
}

void TForm1::OnRowDone() {
    if (!pump_.Due()) return;
    if (progress_.Due()) {
        ShowProgress();
        PumpWaitingMessages();  // the list repaints here
        progress_.Done();
    } else {
        PumpWaitingMessages();
    }
    pump_.Done();
}

void TForm1::ShowProgress() {
    pass_.drawn = pass_.total - static_cast<std::size_t>(ListView1->Count());
    BindUI();
    ListView1->Refresh();
}

void TForm1::BindUI() {
    const bool idle = pass_.idle();
    // The controls go off before the caption says busy, and on only after it
    // says so no more: a caption that says busy never stands beside them on.
    if (!idle) EnableInput(false);
    const std::u16string caption = CaptionOf(pass_);
    ::SetWindowTextW(Handle(), win32::Wide(caption));
    if (idle) EnableInput(true);
    if (taskbar_ && pass_.drawn) taskbar_->Show(*pass_.drawn, pass_.total);
}

void TForm1::EnableInput(bool on) {
    for (const TButton* button : {Button3.get(), Button4.get(), execute.get(), restore.get()}) button->SetEnabled(on);
    ::DragAcceptFiles(Handle(), on);
}

void TForm1::Pause(unsigned ms) {
    if (!pass_.waiting) {
        pass_.waiting = true;
        BindUI();
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    PumpWaitingMessages();
}

void TForm1::Waiting(const LockHolder& holder, std::u16string_view /*logPath*/) {
    const std::u16string pid = DecimalText(holder.pid);
    switch (holder.kind) {
    case HolderKind::kWindow: pass_.waitingFor = FormatText(text::kHolderWindow, {pid}); return;
    case HolderKind::kConsole:
        pass_.waitingFor = FormatText(holder.windowsProcess ? text::kHolderConsole : text::kHolderNativeConsole, {pid});
        return;
    case HolderKind::kUnknown: break;
    }
    pass_.waitingFor.clear();
}

void TForm1::Over() noexcept {
    if (!pass_.waiting) return;
    pass_.waiting = false;
    pass_.waitingFor.clear();
    BindUI();
    // At start and at exit no pass ends to carry out a close asked for meanwhile.
    if (!pass_.busy) PostDeferredClose();
}

void TForm1::PumpWaitingMessages() {
    MSG message;
    while (!quitRequested_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Kept for the message loop, once the pass is over.
            quitRequested_ = true;
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void TForm1::Button4Click() { ListView1->Clear(); }

void TForm1::Button3Click() { ShowMessage(kAboutText); }

void TForm1::FormCreate() {
    // The separator is doubled where folder and name meet; Windows reads the
    // path as the file in the executable's folder.
    SettingsPath = ExecutableFolder() + u"\\" + std::u16string(kSettingsFileName);
    {
        const TIniFile ini(SettingsFile());
        if (FileExists(SettingsFile())) {
            SetTop(ini.ReadInteger(kSettingSection, kTopKey, 0));
            SetLeft(ini.ReadInteger(kSettingSection, kLeftKey, 0));
            KeepCaptionReachable(Handle(), DpiOf(Handle()));
        }
    }
    BindUI();  // drops are accepted from here on
    LoadRenameLog();
}

void TForm1::FormDestroy() {
    SaveRenameLog();
    {
        const TIniFile ini(SettingsFile());
        ini.WriteInteger(kSettingSection, kTopKey, Top());
        ini.WriteInteger(kSettingSection, kLeftKey, Left());
    }
}

void TForm1::LoadRenameLog() {
    log_.WaitWith(*this);
    ChangingTheLog([this] { log_.LoadAtStart(); });
}

void TForm1::SaveRenameLog() {
    ChangingTheLog([this] { log_.SaveAtExit(); });
}

}  // namespace dtm::ui
