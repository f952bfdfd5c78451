// The show file commands of the File menu: a new show, loading and saving a show
// file, and the quick save of Ctrl+S.
#pragma once

struct EditorWindow;

void newShow(EditorWindow& editor);    // "New Show/N"
void loadShow(EditorWindow& editor);   // "Load Show/O"
void saveShow(EditorWindow& editor);   // "Save Show/S"
void quickSave(EditorWindow& editor);  // Ctrl+S: saves without a dialog when the show has a file
