// The editor window's paint: the background tiles, the zoom marks, the readouts of
// the current picture's working state, the frame rate and the image buttons, which
// take their rectangles here. Painting only reads the show: the readouts show the
// working state as it is, so an edit not yet stored as a key stays on screen.
#pragma once

#include "engine/show_types.h"

struct EditorWindow;

void paintEditorWindow(EditorWindow& editor);
// Draws the readouts of a state the views are changing (during a drag, after a
// picture was chosen in the timeline): the zoom marks, position, size, rotation, the
// apply button, the frame rate, the picture buttons and the current picture's number,
// without painting the rest of the editor. Nothing without an editor.
void showReadouts(const KeyFrame& state);
