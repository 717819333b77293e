/*
 * Wraps the system's button and list-view windows in objects and turns the notifications they send
 * their parent into virtual calls. Each object keeps its address in its window's GWLP_USERDATA,
 * where Route finds it from the sender's handle before calling OnCommand or OnNotify. The list
 * view's text stays in rows_: a change tells the control the new count, and the control then asks
 * for the cells it has to draw. Sizes are stored as designed and scaled afresh each time, so
 * rounding does not build up over several DPI changes.
 */
#include "ui/framework/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <system_error>

#include "fileops/win32/wide.h"
#include "ui/framework/dpi.h"
#include "ui/framework/message_params.h"

namespace dtm::ui {
using win32::Wide;

Control::Control(HWND parent, int id, DesignRect bounds, const wchar_t* className, std::u16string_view text,
                 DWORD style, DWORD exStyle)
    : bounds_(bounds) {
    const std::u16string caption(text);
    // The designed bounds go in unscaled; Place later applies the DPI and the font. For a child
    // window the menu parameter carries the control's id. Notifications sent during this call find
    // no object yet, so Route leaves them to the parent.
    handle_ = ::CreateWindowExW(exStyle, className, Wide(caption), WS_CHILD | WS_VISIBLE | style, bounds.left,
                                bounds.top, bounds.width, bounds.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr),
                                nullptr);
    if (!handle_) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), "CreateWindowExW");
    }
    // The system's control classes leave GWLP_USERDATA to the application.
    ::SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Control::~Control() {
    // The window may outlive this object, until its parent is destroyed.
    if (::IsWindow(handle_)) ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
}

// Call it for WM_COMMAND and WM_NOTIFY only: lParam of anything but WM_COMMAND is read as a
// pointer to an NMHDR.
bool Control::Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const HWND sender = message == WM_COMMAND ? CommandOf(wParam, lParam).control : NotifyOf(lParam).hwndFrom;
    if (!sender) return false;  // a menu or an accelerator, not a control
    auto* control = reinterpret_cast<Control*>(::GetWindowLongPtrW(sender, GWLP_USERDATA));
    if (!control) return false;
    if (message == WM_COMMAND) {
        result = 0;
        return control->OnCommand(CommandOf(wParam, lParam).code);
    }
    return control->OnNotify(NotifyOf(lParam), result);
}

void Control::Place(int dpi, HFONT font) const noexcept {
    ::SetWindowPos(handle_, nullptr, Scale(bounds_.left, dpi), Scale(bounds_.top, dpi),
                   Scale(bounds_.width, dpi), Scale(bounds_.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

TButton::TButton(HWND parent, int id, DesignRect bounds, std::u16string_view caption)
    : Control(parent, id, bounds, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0) {}

bool TButton::OnCommand(int code) {
    // Other codes, and a click with no handler set, go back to the parent as not handled.
    if (code != BN_CLICKED || !onClick) return false;
    onClick();
    return true;
}

TListView::TListView(HWND parent, int id, DesignRect bounds, std::vector<int> columnWidths)
    : Control(parent, id, bounds, WC_LISTVIEWW, u"", WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA, 0),
      columnWidths_(std::move(columnWidths)) {
    ListView_SetExtendedListViewStyle(Handle(), LVS_EX_GRIDLINES);
    for (std::size_t i = 0; i < columnWidths_.size(); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH | LVCF_SUBITEM;
        column.cx = columnWidths_[i];
        column.iSubItem = static_cast<int>(i);
        ListView_InsertColumn(Handle(), static_cast<int>(i), &column);
    }
}

void TListView::Clear() {
    rows_.clear();
    Changed();
}

void TListView::AddRow(std::u16string_view caption, std::u16string_view subItem) {
    rows_.emplace_back(caption, subItem);
    Changed();
}

void TListView::DeleteFirst() {
    if (rows_.empty()) return;
    rows_.pop_front();
    Changed();
}

void TListView::Changed() const noexcept {
    if (updating_ == 0) Refresh();
}

// Batches nest, and only the outermost end refreshes: after two BeginUpdate calls the count goes
// from 2 to 1 silently, then from 1 to 0 with a refresh. An unmatched call changes nothing, so the
// count cannot go below zero.
void TListView::EndUpdate() noexcept {
    if (updating_ > 0 && --updating_ == 0) Refresh();
}

void TListView::Refresh() const noexcept {
    ::SendMessageW(Handle(), LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
    ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool TListView::OnNotify(NMHDR& header, LRESULT& result) {
    if (header.code != LVN_GETDISPINFOW) return false;
    OnGetDispInfo(DispInfoOf(header));
    result = 0;
    return true;
}

void TListView::OnGetDispInfo(NMLVDISPINFOW& info) const noexcept {
    if (!(info.item.mask & LVIF_TEXT) || info.item.cchTextMax <= 0 || !info.item.pszText) return;
    const auto row = static_cast<std::size_t>(info.item.iItem);
    // The control may ask for a row that a pass removed since it was last told.
    const std::u16string* text = nullptr;
    // A negative index becomes a huge unsigned number in the cast above and fails this test too,
    // which leaves the cell empty.
    if (row < rows_.size()) text = info.item.iSubItem == 0 ? &rows_[row].first : &rows_[row].second;
    // One place is kept for the terminator: with a buffer of 260, a text of 300 is cut to 259
    // characters and the zero goes to index 259, while a text of 5 puts it at index 5.
    const std::size_t length = text ? std::min<std::size_t>(text->size(), info.item.cchTextMax - 1) : 0;
    if (text) std::copy_n(text->data(), length, reinterpret_cast<char16_t*>(info.item.pszText));
    info.item.pszText[length] = L'\0';
}

void TListView::ScaleColumns(int dpi) const noexcept {
    for (std::size_t i = 0; i < columnWidths_.size(); ++i) {
        ListView_SetColumnWidth(Handle(), static_cast<int>(i), Scale(columnWidths_[i], dpi));
    }
}

}  // namespace dtm::ui
