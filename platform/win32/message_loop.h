// The message loops: the editor's modal loop, and the fetch, deliver and post
// operations from which the views and dialogs build their nested loops. Everything
// runs on the thread of the host call and fetches only that thread's messages.
#pragma once
#include <windows.h>

#include <cstdint>

// Runs the editor until a quit message (or a failed fetch) and returns its wParam, the
// editor's exit code: 0 applies the changes, 1 discards them. Waits 10 ms before each
// fetch, which caps delivery at about 100 messages a second and keeps the loop from
// spinning. With ownWindowsOnly only messages for the layer's own windows are
// delivered; the others (the host's windows, messages without a window) are dropped.
int32_t runModalLoop(bool ownWindowsOnly);

// Takes the next queued message without waiting and reports its fields; time and
// point (screen coordinates) only where a place is given. False when the queue was
// empty. The message is not delivered.
bool peekEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time = nullptr,
               POINT* point = nullptr);
// Waits for the next message and reports it the same way; false when it is the quit
// message (or the fetch failed). A nested loop that meets the quit message has taken
// it off the queue and must not deliver it.
bool waitEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time = nullptr,
               POINT* point = nullptr);
// Translates (key messages produce WM_CHAR) and delivers one message that a fetch took.
void dispatchEvent(HWND window, int32_t code, uint32_t wParam, int32_t lParam, uint32_t time, POINT point);
// Appends a message to the queue of the native window; true on success.
bool postEvent(HWND window, int32_t code, uint32_t wParam, int32_t lParam);

// Every loop that runs inside an editor event (message boxes, the prompt, file
// dialogs, panels, playback) holds a NestedLoopGuard while it runs. While one is
// held, the editor refuses the commands that reach it through its windows: a second
// command must not start inside the first one's question or dialog.
struct NestedLoopGuard {
    NestedLoopGuard();
    ~NestedLoopGuard();
    NestedLoopGuard(const NestedLoopGuard&) = delete;
    NestedLoopGuard& operator=(const NestedLoopGuard&) = delete;
};
// How many nested loops run at the moment.
int32_t nestedLoopDepth();
