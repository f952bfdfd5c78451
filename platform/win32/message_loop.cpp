/*
 * Takes messages off the calling thread's queue in two ways. runModalLoop fetches and delivers in
 * one go, while peekEvent and waitEvent hand the fields to a caller, which can inspect them and
 * pass them on to dispatchEvent. A shared counter, raised and lowered by the guards, tells how
 * many nested loops are running; runModalLoop does not count itself.
 */
#include "platform/win32/message_loop.h"

#include "platform/win32/window.h"

namespace {

constexpr DWORD waitBeforeFetchMs = 10;

void report(const MSG& message, HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time,
            POINT* point) {
    window = message.hwnd;
    code = static_cast<int32_t>(message.message);
    wParam = static_cast<uint32_t>(message.wParam);
    lParam = static_cast<int32_t>(message.lParam);
    if (time != nullptr) *time = message.time;
    if (point != nullptr) *point = message.pt;
}

}  // namespace

int32_t runModalLoop(bool ownWindowsOnly) {
    for (;;) {
        Sleep(waitBeforeFetchMs);
        // A failed fetch leaves the cleared message behind: it ends the run with 0.
        MSG message = {};
        // GetMessageA gives 0 for the quit message and -1 on failure, so a plain test for zero
        // would keep looping after a failure.
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) return static_cast<int32_t>(message.wParam);
        if (ownWindowsOnly && !isOwnWindow(message.hwnd)) continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool peekEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time, POINT* point) {
    MSG message = {};
    // The quit message also counts as a fetched one here, so the caller has to recognise it by its
    // code.
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return false;
    report(message, window, code, wParam, lParam, time, point);
    return true;
}

bool waitEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time, POINT* point) {
    MSG message = {};
    const BOOL fetched = GetMessageA(&message, nullptr, 0, 0);
    report(message, window, code, wParam, lParam, time, point);
    return fetched > 0;
}

void dispatchEvent(HWND window, int32_t code, uint32_t wParam, int32_t lParam, uint32_t time, POINT point) {
    MSG message = {};
    message.hwnd = window;
    message.message = static_cast<UINT>(code);
    message.wParam = wParam;
    message.lParam = lParam;
    message.time = time;
    message.pt = point;
    // The WM_CHAR it produces is queued, not delivered here; a later fetch brings it.
    TranslateMessage(&message);
    DispatchMessageA(&message);
}

bool postEvent(HWND window, int32_t code, uint32_t wParam, int32_t lParam) {
    return PostMessageA(window, static_cast<UINT>(code), wParam, lParam) != 0;
}

namespace {
// A count, not a flag: when a prompt closes inside a panel it drops from 2 to 1, and the panel
// still counts as running.
int32_t nestedLoops = 0;
}

NestedLoopGuard::NestedLoopGuard() { ++nestedLoops; }
NestedLoopGuard::~NestedLoopGuard() { --nestedLoops; }
int32_t nestedLoopDepth() { return nestedLoops; }
