// Where a Window stands and what its caption says.
#include "platform/win32/window.h"

void Window::moveWindowToRect(const Rect& rect, bool repaint) {
    moveWindowTo(rect.left, rect.top, rect.right, rect.bottom, repaint);
}

void Window::moveWindowTo(int32_t left, int32_t top, int32_t right, int32_t bottom, bool repaint) {
    // Right and bottom are exclusive edges: left 10 and right 110 give a width of 100. The system
    // call wants sizes, not edges.
    if (handle != nullptr) MoveWindow(handle, left, top, right - left, bottom - top, repaint);
}

void Window::showWindow(int32_t mode) {
    if (handle == nullptr) return;
    switch (mode) {
        case windowHidden: ShowWindow(handle, SW_HIDE); break;
        case windowShown: ShowWindow(handle, SW_SHOW); break;
        case windowMaximised: ShowWindow(handle, SW_SHOWMAXIMIZED); break;
        default: break;
    }
}

void Window::setTitle(const char* text) {
    // A null text clears the title.
    if (handle != nullptr) SetWindowTextA(handle, text != nullptr ? text : "");
}

namespace {
void fromNative(const RECT& native, Rect& rect) {
    setRect(rect, native.left, native.top, native.right, native.bottom);
}
}  // namespace

// The system reports client areas from their own origin, so left and top are 0 and right and
// bottom are the width and height. Without a native window the rectangle is all zero.
void Window::getClientRect(Rect& rect) const {
    RECT native = {};
    if (handle != nullptr) GetClientRect(handle, &native);
    fromNative(native, rect);
}

// Includes the frame and caption, unlike getClientRect, and is likewise all zero without a native
// window.
void Window::getWindowRect(Rect& rect) const {
    RECT native = {};
    if (handle != nullptr) GetWindowRect(handle, &native);
    fromNative(native, rect);
}
