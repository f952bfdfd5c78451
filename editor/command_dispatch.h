// The editor window's event handler: routes the native events, handles the image
// buttons, the zoom marks and the keys, and carries out the menu commands.
#pragma once
#include <cstdint>

struct EditorWindow;

// The handleEvent slot of EditorWindow. While a nested loop runs (a message box, a
// dialog, playback) commands, keys and button clicks are refused.
int32_t dispatchEditorEvent(EditorWindow& editor, int32_t code, uint32_t wParam, int32_t lParam);
// Carries out one menu command, whoever asks for it.
void runEditorCommand(EditorWindow& editor, int32_t id);
