/*
 * Routes native messages to the window objects. Each procedure picks its pointer from the shared
 * currentWindows, and deliver calls that object's handleEvent before the system's default
 * processing. The pointers start null and are only read here.
 */
#include "platform/win32/window_procedures.h"

CurrentWindows currentWindows = {};

namespace {

LRESULT deliver(Window* current, HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    if (current != nullptr)
        current->handleEvent(static_cast<int32_t>(code), static_cast<uint32_t>(wParam), static_cast<int32_t>(lParam));
    // Passes on the parameters at full width; the handler got them cut to 32 bits.
    return DefWindowProcA(window, code, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK editorWindowProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    return deliver(currentWindows.editorWindow, window, code, wParam, lParam);
}

LRESULT CALLBACK stageViewProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    return deliver(currentWindows.stageView, window, code, wParam, lParam);
}

LRESULT CALLBACK timelineViewProcedure(HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    return deliver(currentWindows.timelineView, window, code, wParam, lParam);
}
