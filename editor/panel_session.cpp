/*
 * Lends a panel its owner's drawing context and font and feeds it events, then restores what was
 * there before. takeContext and releaseContext do nothing when the context is already held or
 * already gone, so a panel can release it around another dialog and the destructor can still call
 * releaseContext.
 */
#include "editor/panel_session.h"

#include "platform/win32/drawing.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"

PanelSession::PanelSession(Window& owner, Font font)
    : owner(owner), font(font), previousContext(drawingState.context), previousFocus(GetFocus()) {
    RECT client = {};
    if (owner.handle && GetClientRect(owner.handle, &client)) {
        width = client.right - client.left;
        height = client.bottom - client.top;
    }
    takeContext();
}

PanelSession::~PanelSession() {
    releaseContext();
    // Needed even after releaseContext, which returns early without a dc: a failed GetDC has left
    // the drawing context null.
    setDrawingContext(previousContext);
    // The focus goes back only within the window that is active now: taking it to
    // another top-level window would activate that one, and the editor activated
    // over its own views can end up covering the stage.
    if (previousFocus && IsWindow(previousFocus) && GetAncestor(previousFocus, GA_ROOT) == GetActiveWindow())
        SetFocus(previousFocus);
}

void PanelSession::takeContext() {
    if (dc || !owner.handle) return;
    dc = GetDC(owner.handle);
    setDrawingContext(dc);
    if (!dc) return;
    previousFont = GetCurrentObject(dc, OBJ_FONT);
    selectFont(font, -1, TRANSPARENT);
}

void PanelSession::releaseContext() {
    if (!dc) return;
    // The old font goes back in before the release, so the panel's font is not left selected in
    // the context.
    if (previousFont) SelectObject(dc, previousFont);
    ReleaseDC(owner.handle, dc);
    dc = nullptr;
    previousFont = nullptr;
    setDrawingContext(previousContext);
}

bool PanelSession::isOwner(HWND window) const { return window != nullptr && window == owner.handle; }

bool PanelSession::next(PanelEvent& event) {
    for (;;) {
        // The quit has already been posted again for the outer loops, so a further fetch could
        // take it off the queue once more.
        if (quitMet) return false;
        if (!waitNestedEvent(event.window, event.code, event.wParam, event.lParam, &event.time, &event.point)) {
            quitMet = true;
            return false;
        }
        // Tested before the paint filter, so the text field receives its own paint messages too.
        if (delivered && event.window == delivered) {
            dispatchEvent(event.window, event.code, event.wParam, event.lParam, event.time, event.point);
            continue;
        }
        if (event.code != WM_PAINT) return true;
        if (event.window) ValidateRect(event.window, nullptr);
        if (isOwner(event.window)) return true;
    }
}
