// Window: the base of the editor window and the two views. An event is the native
// message triple (code, wParam, lParam), handed unchanged to the object that owns the
// native window through the first slot of its operation table.
//
// Implements: the two-slot operation table, creating and destroying the native window
// with a private window class, the list of the layer's own windows, placement, titles,
// rectangles and scroll bars.
#pragma once
#include <windows.h>

#include <cstdint>

#include "platform/rect.h"

struct Window;

// The two slots of the operation table, in their fixed order.
struct WindowOperations {
    // The event handler; the base version does nothing and returns 1.
    int32_t (*handleEvent)(Window& window, int32_t code, uint32_t wParam, int32_t lParam);
    // Redraws the whole window; the base version does nothing.
    void (*paint)(Window& window);
};

extern const WindowOperations baseWindowOperations;

// The one event code of the program's own: one view sends it straight to the other
// view's handleEvent to make it abandon a pointer drag in progress.
constexpr int32_t ResetDragEvent = 1234532;

// Bits of the style argument of createNativeWindow; each adds native style bits.
enum WindowStyleFlags : uint32_t {
    styleBorder = 1,              // WS_BORDER
    stylePopup = 2,               // WS_POPUP
    styleSizingFrame = 4,         // WS_THICKFRAME
    styleCaption = 8,             // WS_CAPTION
    styleSystemMenu = 16,         // WS_SYSMENU
    styleHorizontalScroll = 32,   // WS_HSCROLL
    styleVerticalScroll = 64,     // WS_VSCROLL
    styleMainFrame = 128,         // WS_OVERLAPPEDWINDOW
    styleMainFrameNoMinimise = 256,
};
// The editor window's style and the views' style (border, pop-up, both scroll bars).
constexpr uint32_t editorWindowStyle = styleMainFrameNoMinimise;
constexpr uint32_t viewWindowStyle = styleBorder | stylePopup | styleHorizontalScroll | styleVerticalScroll;

// The native style bits for a set of WindowStyleFlags.
DWORD nativeWindowStyle(uint32_t flags);

// Modes of showWindow; any other value does nothing.
enum : int32_t { windowHidden = 0, windowShown = 1, windowMaximised = 2 };

struct Window {
    const WindowOperations* operations;
    HWND handle;          // null until createNativeWindow succeeds
    Window* owner;        // the Window that owns this one; null for the editor window
    char className[65];   // "Win" and a number, unique among the classes the layer holds

    // Base table, no owner, no native window. Derived objects put their own table in
    // place first thing in their constructor.
    Window();
    // Puts the base table back before anything is torn down, so messages that arrive
    // while the native window goes reach the empty base handler, never a half-destroyed
    // derived object; then destroys the native window and drops its class. Derived
    // objects are deleted through their own type.
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Table slots.
    int32_t handleEvent(int32_t code, uint32_t wParam, int32_t lParam) {
        return operations->handleEvent(*this, code, wParam, lParam);
    }
    void paint() { operations->paint(*this); }

    // Declares a private class for procedure and creates the native window (empty
    // title, position and size 0, owned by nativeOwner). False when either fails; the
    // handle then stays null.
    bool createNativeWindow(HWND nativeOwner, uint32_t style, WNDPROC procedure);
    void destroyNativeWindow();

    // Placement, in screen coordinates for these pop-up and top-level windows: the
    // window covers left..right and top..bottom.
    void moveWindowToRect(const Rect& rect, bool repaint);
    void moveWindowTo(int32_t left, int32_t top, int32_t right, int32_t bottom, bool repaint);
    void showWindow(int32_t mode);
    void setTitle(const char* text);
    void getClientRect(Rect& rect) const;
    void getWindowRect(Rect& rect) const;  // screen coordinates

    // Scroll bars: both ranges 0..max with the page sizes, both positions back to 0.
    void setScrollRanges(int32_t horizontalMax, int32_t verticalMax, int32_t horizontalPage, int32_t verticalPage,
                         bool redraw);
    // Moves a bar for a WM_HSCROLL or WM_VSCROLL request and repaints at once.
    void handleScrollEvent(int32_t code, uint32_t wParam, int32_t lineStep);
    void showScrollBars(bool horizontal, bool vertical);
    void setHorizontalScrollPos(int32_t position, bool redraw);
    int32_t horizontalScrollPos() const;
    int32_t verticalScrollPos() const;
};

// The native handles of the windows the layer created, in creation order. A window
// created when the list is full is not entered.
constexpr int32_t ownWindowCapacity = 256;
struct OwnWindowList {
    HWND handles[ownWindowCapacity];
    int32_t count;
};

// The window layer's module-wide state: set by initWindowLayer.
struct WindowLayer {
    void* module;                 // the plug-in's module: classes, icons, resources
    char applicationName[64];     // at most 63 characters; names the settings file
    int32_t iconId;               // the icon resource of every window class
    OwnWindowList ownWindows;
};
extern WindowLayer windowLayer;

void clearOwnWindows();
// Appends the handle while the list holds fewer than 256; false when it was full.
bool addOwnWindow(HWND handle);
// Removes the first entry equal to handle, moving the later ones down; no entry, no change.
void removeOwnWindow(HWND handle);
bool isOwnWindow(HWND handle);
