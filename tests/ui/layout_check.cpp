/*
 * Measures the live window through Win32 calls and compares it with a table of expected pixels for
 * one of two DPI values. Rectangles and fonts are checked per control, then the list's columns and
 * first row. Most checks are EXPECTs, so one run reports several mismatches; a failed ASSERT
 * returns from the check early, but the calling test goes on.
 */
#include "layout_check.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "control_text.h"
#include "fileops/win32/wide.h"

namespace dtm::test {
namespace {

// GetWindowRect answers in screen coordinates; mapping the RECT as two points makes it relative to
// the parent's client area, as the expected tables are.
RECT ChildRect(HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The text's size in the control's own font.
SIZE TextSize(HWND control, const std::u16string& text) {
    const HDC dc = ::GetDC(control);
    // A fresh DC holds the system font, so without this selection the measurement would ignore the
    // control's own.
    const HGDIOBJ previous = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, win32::Wide(text), static_cast<int>(text.size()), &size);
    ::SelectObject(dc, previous);
    ::ReleaseDC(control, dc);
    return size;
}

void ExpectRect(const RECT& actual, const RECT& expected) {
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
}

}  // namespace

void ExpectLaidOutAt(const ui::TForm1& form, int dpi) {
    ASSERT_TRUE(dpi == 96 || dpi == 144);
    const bool large = dpi == 144;
    RECT client;
    ::GetClientRect(form.Handle(), &client);
    ExpectRect(client, large ? RECT{0, 0, 924, 462} : RECT{0, 0, 616, 308});

    // At 144 DPI every designed length is half as long again, halves rounded up.
    const struct {
        // Position and size are scaled separately, then added: the second button's left 95 becomes
        // 143 and its width 75 becomes 113, so its right edge is 256, not 170 * 1.5 = 255.
        const ui::Control* control;
        RECT at96, at144;
        const char16_t* caption;
    } controls[] = {
        {form.execute.get(), {8, 8, 83, 33}, {12, 12, 125, 50}, u"実行"},
        {form.restore.get(), {95, 8, 170, 33}, {143, 12, 256, 50}, u"復元"},
        {form.Button4.get(), {200, 8, 275, 33}, {300, 12, 413, 50}, u"クリア"},
        {form.Button3.get(), {496, 8, 608, 33}, {744, 12, 912, 50}, u"バージョン情報"},
        {form.ListView1.get(), {8, 56, 608, 300}, {12, 84, 912, 450}, nullptr},
    };
    for (const auto& c : controls) {
        const HWND handle = c.control->Handle();
        const RECT r = ChildRect(handle);
        ExpectRect(r, large ? c.at144 : c.at96);
        // Zeroed so that a control with no font set fails the checks below instead of comparing
        // garbage.
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(handle, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_STREQ(font.lfFaceName, L"Tahoma");
        // Negative heights give the character height without internal leading; -16.5 rounds away
        // from zero to -17.
        EXPECT_EQ(font.lfHeight, large ? -17 : -11);
        if (!c.caption) continue;
        EXPECT_EQ(WindowText(handle), c.caption);
        // The caption fits inside the button's edges.
        const SIZE text = TextSize(handle, c.caption);
        const int edge = large ? 3 : 2;
        EXPECT_LE(text.cx, r.right - r.left - 2 * edge) << "caption cut on the sides";
        EXPECT_LE(text.cy, r.bottom - r.top - 2 * edge) << "caption cut at the top or bottom";
    }

    const HWND list = form.ListView1->Handle();
    EXPECT_EQ(ListView_GetColumnWidth(list, 0), large ? 450 : 300);
    EXPECT_EQ(ListView_GetColumnWidth(list, 1), large ? 375 : 250);
    // A row is as tall as its text.
    ASSERT_GT(form.ListView1->Count(), 0);
    RECT row{};
    ASSERT_TRUE(ListView_GetItemRect(list, 0, &row, LVIR_LABEL));
    EXPECT_GE(row.bottom - row.top, TextSize(list, ListViewText(list, 0, 0)).cy);
}

}  // namespace dtm::test
