// The editor window's paint: the background tiles, the zoom marks, the readouts of
// the current picture's working state, the frame rate and the image buttons, which
// take their rectangles here. Painting only reads the show: the readouts show the
// working state as it is, so an edit not yet stored as a key stays on screen.
#pragma once

#include "engine/show_types.h"

struct EditorWindow;

void paintEditorWindow(EditorWindow& editor);
// Draws the readouts (with the zoom marks and the apply button beside them) of a
// state the views are changing, for example during a drag, without painting the
// rest of the editor. Nothing without an editor.
void showReadouts(const KeyFrame& state);
