// The Edit menu's key commands. The engine's side (engine/key_clipboard) makes every
// check and shows the result; the timeline's redraw then refreshes the Edit menu.
#include "editor/undo_clipboard.h"

#include "editor/editor_window.h"
#include "engine/key_clipboard.h"
#include "engine/show_engine.h"

void undoCommand(EditorWindow&) {
    if (showEngine) undoKeyEdit();
}
void redoCommand(EditorWindow&) {
    if (showEngine) redoKeyEdit();
}
void cutKey(EditorWindow&) {
    if (showEngine) cutSelectedKey();
}
void copyKey(EditorWindow& editor) {
    // Copy redraws nothing, so the Edit menu would go on showing Paste greyed.
    if (showEngine && copySelectedKey()) editor.updateEditMenu();
}
void pasteKey(EditorWindow&) {
    if (showEngine) pasteIntoKey();
}
void deleteSelectedKey(EditorWindow&) {
    if (showEngine) deleteSelectedKeyframe();
}
