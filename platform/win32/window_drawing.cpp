/*
 * Swaps the current drawing context at construction and back at destruction, so nested objects
 * must end in reverse order.
 */
#include "platform/win32/window_drawing.h"

WindowDrawing::WindowDrawing(HWND w)
    : window(w), context(w ? GetDC(w) : nullptr), previous(drawingState.context) {
    if (context) setDrawingContext(context);
}

WindowDrawing::~WindowDrawing() {
    if (!context) return;
    setDrawingContext(previous);
    ReleaseDC(window, context);
}
