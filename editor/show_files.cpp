#include "editor/show_files.h"

void newShow(EditorWindow&) {}
void loadShow(EditorWindow&) {}
void saveShow(EditorWindow&) {}
void quickSave(EditorWindow&) {}
