#include "editor/picture_commands.h"

void loadPictureCommand(EditorWindow&) {}
void changePictureCommand(EditorWindow&) {}
void deletePictureCommand(EditorWindow&) {}
void toggleLockCommand(EditorWindow&) {}
void setBrushCommand(EditorWindow&, int32_t) {}
