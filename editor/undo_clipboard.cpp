#include "editor/undo_clipboard.h"

void undoCommand(EditorWindow&) {}
void redoCommand(EditorWindow&) {}
void cutKey(EditorWindow&) {}
void copyKey(EditorWindow&) {}
void pasteKey(EditorWindow&) {}
void deleteSelectedKey(EditorWindow&) {}
