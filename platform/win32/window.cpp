// The native side of a Window: its private class, creation and destruction, and the
// list of the layer's own windows.
#include "platform/win32/window.h"

#include <cstdio>
#include <cstdlib>

#include "platform/win32/native_owner.h"

WindowLayer windowLayer = {};

namespace {

int32_t baseHandleEvent(Window&, int32_t, uint32_t, int32_t) { return 1; }
void basePaint(Window&) {}

// How many numbers createNativeWindow tries before it gives up on a free class name.
constexpr int classNameAttempts = 16;

HINSTANCE layerModule() { return static_cast<HINSTANCE>(windowLayer.module); }

}  // namespace

const WindowOperations baseWindowOperations = {baseHandleEvent, basePaint};

// Translates flag by flag and ORs the results, so flags combine freely and unknown bits add
// nothing. For example viewWindowStyle is 1 + 2 + 32 + 64 = 99 and gives WS_BORDER, WS_POPUP,
// WS_HSCROLL and WS_VSCROLL.
DWORD nativeWindowStyle(uint32_t flags) {
    static const struct {
        uint32_t flag;
        DWORD style;
    } table[] = {
        {styleBorder, WS_BORDER},
        {stylePopup, WS_POPUP},
        {styleSizingFrame, WS_THICKFRAME},
        {styleCaption, WS_CAPTION},
        {styleSystemMenu, WS_SYSMENU},
        {styleHorizontalScroll, WS_HSCROLL},
        {styleVerticalScroll, WS_VSCROLL},
        {styleMainFrame, 0x00CF0000},
        {styleMainFrameNoMinimise, 0x00CD0000},
    };
    DWORD style = 0;
    for (const auto& entry : table)
        if (flags & entry.flag) style |= entry.style;
    return style;
}

// The empty className means that no class is registered; the destructor relies on this.
Window::Window() : operations(&baseWindowOperations), handle(nullptr), owner(nullptr), className{} {}

Window::~Window() {
    operations = &baseWindowOperations;
    destroyNativeWindow();
    // The system refuses to drop a class that still has a window, so this must follow
    // destroyNativeWindow. It also covers a class whose window could not be created.
    if (className[0] != 0) UnregisterClassA(className, layerModule());
}

// Call this once per Window: handle and className hold one window and one class, and a second call
// would overwrite them.
bool Window::createNativeWindow(HWND nativeOwner, uint32_t style, WNDPROC procedure) {
    WNDCLASSEXA type = {};
    type.cbSize = sizeof type;
    type.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    type.lpfnWndProc = procedure;
    type.hInstance = layerModule();
    type.hIcon = LoadIconA(layerModule(), MAKEINTRESOURCEA(windowLayer.iconId));
    type.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // No background brush: the system never erases, paint covers the client area.
    type.lpszClassName = className;
    // The number only has to be free among the classes held now; a taken one is
    // simply drawn again.
    bool registered = false;
    // The class description points at className itself, so each attempt registers the newly
    // written name without touching the description again.
    for (int attempt = 0; attempt < classNameAttempts && !registered; ++attempt) {
        std::snprintf(className, sizeof className, "Win%ld", static_cast<long>(std::rand()));
        registered = RegisterClassExA(&type) != 0;
    }
    if (!registered) {
        // The last name tried belongs to some other class; clearing it keeps the destructor from
        // unregistering that one.
        className[0] = 0;
        return false;
    }
    // The system calls the procedure during this call, so messages of creation arrive while handle
    // is still null.
    handle = CreateWindowExA(0, className, "", nativeWindowStyle(style), 0, 0, 0, 0, nativeOwner, nullptr,
                             layerModule(), nullptr);
    if (handle == nullptr) return false;
    // The result is ignored: with a full list the window still works, but isOwnWindow returns
    // false for it.
    addOwnWindow(handle);
    return true;
}

void Window::destroyNativeWindow() {
    if (handle == nullptr) return;
    // DestroyWindow sends messages before it returns. With handle already null, a handler that
    // calls destroyNativeWindow again returns at once, and the other methods see no window.
    HWND going = handle;
    handle = nullptr;
    removeOwnWindow(going);
    DestroyWindow(going);
}

HWND nativeOwner(const Window* window) { return window != nullptr ? window->handle : nullptr; }

void clearOwnWindows() { windowLayer.ownWindows.count = 0; }

bool addOwnWindow(HWND handle) {
    OwnWindowList& list = windowLayer.ownWindows;
    if (list.count >= ownWindowCapacity) return false;
    list.handles[list.count++] = handle;
    return true;
}

void removeOwnWindow(HWND handle) {
    OwnWindowList& list = windowLayer.ownWindows;
    for (int32_t i = 0; i < list.count; ++i) {
        if (list.handles[i] != handle) continue;
        --list.count;
        // The count is already lowered, so j + 1 stops at the former last entry. Removing A from
        // A, B, C sets the count to 2 and copies B and C down, keeping the creation order.
        for (int32_t j = i; j < list.count; ++j) list.handles[j] = list.handles[j + 1];
        return;
    }
}

bool isOwnWindow(HWND handle) {
    const OwnWindowList& list = windowLayer.ownWindows;
    if (handle == nullptr) return false;
    for (int32_t i = 0; i < list.count; ++i)
        if (list.handles[i] == handle) return true;
    return false;
}
