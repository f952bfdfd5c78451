// Drawing into a window outside the system's paint cycle: while a WindowDrawing
// lives, the window's drawing context is the one every primitive draws into; at its
// end the context goes back to the system and the previous one is current again.
#pragma once
#include <windows.h>

#include "platform/win32/drawing.h"

struct WindowDrawing {
    explicit WindowDrawing(HWND window);
    ~WindowDrawing();
    WindowDrawing(const WindowDrawing&) = delete;
    WindowDrawing& operator=(const WindowDrawing&) = delete;
    // False when the window has no drawing context (no window, or the system refused).
    bool ready() const { return context != nullptr; }

    HWND window;
    HDC context;
    DrawingContext previous;
};
