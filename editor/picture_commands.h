// The picture commands: loading, changing and deleting the current picture, its
// brush and its lock.
#pragma once
#include <cstdint>

struct EditorWindow;

void loadPictureCommand(EditorWindow& editor);    // "Load Picture/L"
void changePictureCommand(EditorWindow& editor);  // "Change Picture"
void deletePictureCommand(EditorWindow& editor);  // "Delete Picture"
void toggleLockCommand(EditorWindow& editor);     // "Lock"
// "Normal Image" (1011) to "No Color Brush" (1017).
void setBrushCommand(EditorWindow& editor, int32_t commandId);
