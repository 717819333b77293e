// The child controls the main window uses: push buttons and a report-style
// list view. Their positions are given in designed pixels at 96 DPI.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace dtm::ui {

struct DesignRect {
    int left, top, width, height;
};

class Control {
public:
    HWND Handle() const noexcept { return handle_; }
    int Id() const noexcept { return id_; }
    // Places the control at its designed bounds scaled to dpi, in the given font.
    void Place(int dpi, HFONT font) const noexcept;
    void SetEnabled(bool enabled) const noexcept { ::EnableWindow(handle_, enabled); }

protected:
    Control(HWND parent, int id, DesignRect bounds, const wchar_t* className, std::u16string_view text,
            DWORD style, DWORD exStyle);

private:
    HWND handle_ = nullptr;  // owned by the parent window, destroyed with it
    int id_;
    DesignRect bounds_;
};

class TButton : public Control {
public:
    TButton(HWND parent, int id, DesignRect bounds, std::u16string_view caption);
    std::u16string Caption() const;
};

class TListView : public Control {
public:
    TListView(HWND parent, int id, DesignRect bounds, std::vector<int> columnWidths);

    int Count() const noexcept;
    void Clear() const noexcept;
    // Appends a row: the caption in the first column, the sub-item in the second.
    void AddRow(std::u16string_view caption, std::u16string_view subItem) const;
    std::u16string Text(int row, int column) const;
    void Delete(int row) const noexcept;
    void ScaleColumns(int dpi) const noexcept;

private:
    std::vector<int> columnWidths_;
};

}  // namespace dtm::ui
