// The editor window's paint: the background tiles, the zoom marks, the readouts of
// the current picture's working state, the frame rate and the image buttons, which
// take their rectangles here. Painting only reads the show: the readouts show the
// working state as it is, so an edit not yet stored as a key stays on screen.
#pragma once

struct EditorWindow;

void paintEditorWindow(EditorWindow& editor);
