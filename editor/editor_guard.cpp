#include "editor/editor_guard.h"

bool editorCommandsRefused() { return nestedLoopDepth() > 0; }

void repostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

bool waitNestedEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time, POINT* point) {
    if (waitEvent(window, code, wParam, lParam, time, point)) return true;
    // A failed fetch is no quit of the editor's; only a real quit is passed on.
    if (code == WM_QUIT) repostQuit(int32_t(wParam));
    return false;
}

bool peekNestedEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, bool& quitSeen, uint32_t* time,
                     POINT* point) {
    quitSeen = false;
    if (!peekEvent(window, code, wParam, lParam, time, point)) return false;
    if (code != WM_QUIT) return true;
    quitSeen = true;
    repostQuit(int32_t(wParam));
    return false;
}
