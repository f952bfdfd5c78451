// What the editor's panels (the item dialog and the colour chooser) share while one
// runs: the owner's drawing context with the panel's font, the nested-loop guard that
// keeps editor commands out, and the event fetch of their own loop.
//
// The fetch takes every message off the queue. Paint messages are validated as they
// are dropped (otherwise the system would send them again at once and the loop would
// spin); the owner's are handed back so that the panel draws itself again. A quit
// message cancels the panel and is posted again, so the editor's own loop still
// ends its run.
#pragma once
#include <windows.h>

#include <cstdint>

#include "editor/editor_guard.h"
#include "platform/win32/fonts.h"

struct Window;

struct PanelEvent {
    HWND window;
    int32_t code;
    uint32_t wParam;
    int32_t lParam;
    uint32_t time;
    POINT point;
    // The pointer position of a mouse message, in the window's client coordinates.
    int32_t px() const { return static_cast<int16_t>(lParam & 0xFFFF); }
    int32_t py() const { return static_cast<int16_t>((lParam >> 16) & 0xFFFF); }
};

class PanelSession {
public:
    PanelSession(Window& owner, Font font);
    ~PanelSession();
    PanelSession(const PanelSession&) = delete;
    PanelSession& operator=(const PanelSession&) = delete;

    // The next event for the panel; false when the thread's quit message came (the
    // panel then cancels). Paint messages of other windows never come back.
    bool next(PanelEvent& event);
    bool isOwner(HWND window) const;
    // Every message of this window (the text field being typed into, or none) is
    // delivered to it instead of coming back.
    void deliverTo(HWND window) { delivered = window; }
    // Around the system's dialogs and nested panels, which draw on their own.
    void releaseContext();
    void takeContext();
    int32_t clientWidth() const { return width; }
    int32_t clientHeight() const { return height; }

private:
    Window& owner;
    NestedLoopGuard guard;
    Font font;
    HDC dc = nullptr;
    HGDIOBJ previousFont = nullptr;
    DrawingContext previousContext;
    HWND previousFocus;
    HWND delivered = nullptr;
    int32_t width = 0, height = 0;
    bool quitMet = false;
};
