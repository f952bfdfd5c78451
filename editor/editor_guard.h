// The editor's rule for the loops that run inside its events. A message box, the
// prompt, a file dialog, a panel or playback holds a NestedLoopGuard while it runs;
// meanwhile editor commands that arrive through the views are refused. A nested loop
// that meets the thread's quit message ends itself and posts the quit again, so that
// the editor's own run always ends with the exit code the quit carried.
#pragma once
#include <cstdint>

#include "platform/win32/message_loop.h"

// True while a nested loop runs: the editor then refuses commands, keys and button
// presses that reach it.
bool editorCommandsRefused();
// Ends the editor's run with this exit code (0 apply, 1 discard): the thread's quit
// message, which every loop on the thread sees, whatever window is still there.
void repostQuit(int32_t exitCode);
// waitEvent for a nested loop: false when the quit message came (the loop must end
// then) after it has been posted again for the loops outside.
bool waitNestedEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, uint32_t* time = nullptr,
                     POINT* point = nullptr);
// peekEvent for a nested loop, with the same rule: false when the queue was empty
// or the quit message came (quitSeen then tells which, and the quit is posted again).
bool peekNestedEvent(HWND& window, int32_t& code, uint32_t& wParam, int32_t& lParam, bool& quitSeen,
                     uint32_t* time = nullptr, POINT* point = nullptr);
