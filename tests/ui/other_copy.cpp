/*
 * Takes the lock on the constructing thread, then polls the window's caption from a second thread,
 * which notes what it saw and releases the lock so that the waiting pass can go on. The results
 * are plain members, so read them only after Stop has joined that thread.
 */
#include "other_copy.h"

#include <gtest/gtest.h>

#include "fileops/win32/wide.h"

namespace dtm::test {
namespace {

BOOL CALLBACK NoteEnabledButton(HWND child, LPARAM anyEnabled) {
    wchar_t className[16] = {};
    ::GetClassNameW(child, className, 16);
    if (::lstrcmpiW(className, L"Button") == 0 && ::IsWindowEnabled(child)) *reinterpret_cast<bool*>(anyEnabled) = true;
    return TRUE;
}

}  // namespace

OtherCopy::OtherCopy(const std::u16string& lockPath, std::function<HWND()> window, HolderKind kind)
    : window_(std::move(window)) {
    EXPECT_EQ(lock_.Acquire(lockPath).result, LockResult::kHeld);
    if (kind != HolderKind::kUnknown) lock_.WriteHolder(kind);
    // Started last, since Watch may release the lock: it must be held, with its holder written, by
    // then.
    thread_ = std::thread([this] { Watch(); });
}

void OtherCopy::Stop() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
    lock_.Release();
}

void OtherCopy::Watch() {
    while (!done_ && waitingCaption_.empty()) {
        const HWND window = window_();
        wchar_t text[128] = {};
        DWORD_PTR ignored = 0;
        const bool answered = window && ::SendMessageTimeoutW(window, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text),
                                                               SMTO_NORMAL, 50, &ignored);
        const std::u16string caption = win32::FromWide(text);
        if (answered && caption.find(u"待機中") != std::u16string::npos) {
            // Looked at before the release below, after which the pass moves on and the buttons
            // may change. Setting waitingCaption_ ends the loop.
            bool anyEnabled = false;
            ::EnumChildWindows(window, NoteEnabledButton, reinterpret_cast<LPARAM>(&anyEnabled));
            buttonsOff_ = !anyEnabled;
            waitingCaption_ = caption;
            lock_.Release();
        }
        ::Sleep(5);
    }
}

}  // namespace dtm::test
