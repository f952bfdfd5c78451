// The editor's run inside the host's Setup call: the editor window over the engine's
// show, painted once, the modal loop until the editor quits, and the window gone.
#pragma once
#include <cstdint>

// Exit codes of runEditor.
enum : int32_t { editorApplied = 0, editorDiscarded = 1, editorNotOpened = -1 };

// Runs the editor owned by the host's window (may be none) and returns how it ended.
// When the editor window or a view cannot be made, a message says so, whatever was
// made is torn down and the result is editorNotOpened. With ownWindowsOnly the loop
// delivers only the editor's own windows' messages. Linux has no editor: there the
// result is always editorNotOpened.
int32_t runEditor(void* hostMainWindow, bool ownWindowsOnly);
