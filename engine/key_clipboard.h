// The Edit menu's key commands on the current picture of `showEngine`: the key
// clipboard (Copy, Cut, Paste, Delete), Undo and Redo, and the rule that enables the
// six Edit items. Each command makes its own checks, whatever the menu shows.
#pragma once
#include <cstdint>

// Which of the six Edit items are enabled.
struct EditMenuState {
    bool undo = false, redo = false, cut = false, copy = false, paste = false, del = false;
};
// Cut and Delete need a selected key above key 0, Copy any selected key, Paste a full
// clipboard; Undo and Redo need something to undo or redo.
EditMenuState editMenuState();

// Each returns true when it did what it is for. A command refused on a locked
// picture sounds the alert.
bool copySelectedKey();    // the selected key, all of it, into the clipboard
bool cutSelectedKey();     // copy, then delete; key 0 is never cut
bool deleteSelectedKeyframe();
// The clipboard's position, size, rotation and ease into the selected key, or, with
// no key selected, into the key that setting a key at the current frame adds or
// replaces. The key keeps its own frame and amount. One Undo takes the paste back.
bool pasteIntoKey();
// The engine's undo and redo, then the current frame shown again.
void undoKeyEdit();
void redoKeyEdit();
