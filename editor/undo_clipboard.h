// The Edit menu's keyframe commands: undo and redo through the engine's journal, and
// cut, copy, paste and delete of the current picture's selected key.
#pragma once

struct EditorWindow;

void undoCommand(EditorWindow& editor);   // "Undo/Z"
void redoCommand(EditorWindow& editor);   // "Redo/Y"
void cutKey(EditorWindow& editor);        // "Cut/X"
void copyKey(EditorWindow& editor);       // "Copy/C"
void pasteKey(EditorWindow& editor);      // "Paste/V"
void deleteSelectedKey(EditorWindow& editor);  // "Delete"
