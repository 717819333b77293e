// The child controls the main window uses: push buttons and a report-style
// list view. Their positions are given in designed pixels at 96 DPI.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace dtm::ui {

struct DesignRect {
    int left, top, width, height;
};

// A child window that knows its own object: the parent routes the
// notifications a control sends (WM_COMMAND, WM_NOTIFY) back to it.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    HWND Handle() const noexcept { return handle_; }
    // Places the control at its designed bounds scaled to dpi, in the given font.
    void Place(int dpi, HFONT font) const noexcept;
    void SetEnabled(bool enabled) const noexcept { ::EnableWindow(handle_, enabled); }

    // Hands a WM_COMMAND or WM_NOTIFY to the control of this layer that sent
    // it, as a typed call; false when none takes it, so that the parent's
    // default handling applies.
    static bool Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    Control(HWND parent, int id, DesignRect bounds, const wchar_t* className, std::u16string_view text,
            DWORD style, DWORD exStyle);

    // A WM_COMMAND notification code from this control; true when it is handled.
    virtual bool OnCommand(int /*code*/) { return false; }
    // A WM_NOTIFY from this control; true when it is handled, with its result.
    virtual bool OnNotify(NMHDR& /*header*/, LRESULT& /*result*/) { return false; }

private:
    HWND handle_ = nullptr;  // owned by the parent window, destroyed with it
    DesignRect bounds_;
};

class TButton : public Control {
public:
    TButton(HWND parent, int id, DesignRect bounds, std::u16string_view caption);

    // Runs when the button is pressed (BN_CLICKED).
    std::function<void()> onClick;

protected:
    bool OnCommand(int code) override;
};

// A report-view list whose rows live here, not in the control: the control
// asks for the text it shows (LVS_OWNERDATA). Removing the first row costs
// constant time, and between BeginUpdate and EndUpdate the control is told of
// changes only when Refresh is called, so a long run of changes repaints once
// per batch.
class TListView : public Control {
public:
    TListView(HWND parent, int id, DesignRect bounds, std::vector<int> columnWidths);

    int Count() const noexcept { return static_cast<int>(rows_.size()); }
    void Clear();
    // Appends a row: the caption in the first column, the sub-item in the second.
    void AddRow(std::u16string_view caption, std::u16string_view subItem);
    const std::u16string& Caption(int row) const { return rows_.at(static_cast<std::size_t>(row)).first; }
    const std::u16string& SubItem(int row) const { return rows_.at(static_cast<std::size_t>(row)).second; }
    void DeleteFirst();
    void ScaleColumns(int dpi) const noexcept;

    void BeginUpdate() noexcept { ++updating_; }
    void EndUpdate() noexcept;
    // Shows the rows as they are now.
    void Refresh() const noexcept;

protected:
    // The control asks for a row's text (LVN_GETDISPINFOW).
    bool OnNotify(NMHDR& header, LRESULT& result) override;

private:
    void OnGetDispInfo(NMLVDISPINFOW& info) const noexcept;
    void Changed() const noexcept;

    std::vector<int> columnWidths_;
    std::deque<std::pair<std::u16string, std::u16string>> rows_;
    int updating_ = 0;
};

}  // namespace dtm::ui
