#include "engine/key_clipboard.h"

#include <cstddef>
#include <cstring>

#include "engine/editor_state.h"
#include "engine/show_engine.h"
#include "platform/services.h"

namespace {

constexpr int32_t emptyClipboard = -9999;
// Words 0 to 8 of a key: position, size, rotation and the ease word.
constexpr size_t pastedBytes = offsetof(KeyFrame, trackWord);

ShowEngine& engine() { return *showEngine; }

// A picture of the show: an empty show has no key to copy, cut or paste into,
// although its first slot still holds a key 0.
bool currentIsPicture() {
    const int32_t p = engine().currentPicture;
    return p >= 0 && p < engine().pictureCount && p < pictureSlots;
}

// The selected key when it is one of the current picture's keys in use, else -1.
int32_t selectedKeyInUse() {
    const ShowEngine& e = engine();
    if (!currentIsPicture()) return -1;
    const int32_t k = e.selectedKey;
    return k >= 0 && k < e.keyCounts[e.currentPicture] && k < keySlots ? k : -1;
}

bool currentLocked() { return currentIsPicture() && engine().locked[engine().currentPicture] != 0; }

void showCurrentFrame(int32_t frame) { engine().setCurrentFrame(frame, true); }

bool removeSelected(bool intoClipboard) {
    ShowEngine& e = engine();
    const int32_t k = selectedKeyInUse();
    if (k <= 0) return false;  // key 0 can be copied, never removed
    if (currentLocked()) {
        beep();
        return false;
    }
    if (intoClipboard) e.keyClipboard = e.tracks[e.currentPicture][k];
    e.deleteKey(k, e.currentPicture);
    showCurrentFrame(editorState.currentFrame);
    beep();
    return true;
}

}  // namespace

EditMenuState editMenuState() {
    const ShowEngine& e = engine();
    EditMenuState state;
    const int32_t k = selectedKeyInUse();
    state.copy = k >= 0;
    state.cut = state.del = k > 0;
    state.paste = e.keyClipboard.frame != emptyClipboard;
    state.undo = e.undoRing.undoCount != 0;
    state.redo = e.undoRing.redoCount != 0;
    return state;
}

bool copySelectedKey() {
    ShowEngine& e = engine();
    const int32_t k = selectedKeyInUse();
    if (k < 0) return false;
    e.keyClipboard = e.tracks[e.currentPicture][k];
    return true;
}

bool cutSelectedKey() { return removeSelected(true); }

bool deleteSelectedKeyframe() { return removeSelected(false); }

bool pasteIntoKey() {
    ShowEngine& e = engine();
    if (e.keyClipboard.frame == emptyClipboard || !currentIsPicture()) return false;
    if (currentLocked()) {
        beep();
        return false;
    }
    const int32_t p = e.currentPicture;
    const int32_t frame = editorState.currentFrame;
    int32_t k = selectedKeyInUse();
    if (k < 0) {
        // The key set here is recorded by the setting itself, with the contents it
        // had before; the paste changes only that key, so that one entry undoes both.
        e.setKeyAtCurrentFrame(&k);
        if (k < 0) {  // a full track takes no key
            beep();
            showCurrentFrame(frame);
            return false;
        }
    } else {
        beep();
        e.pushUndo(&e.tracks[p][k], int16_t(k), p);
    }
    KeyFrame key;
    e.getKey(k, key, p);
    std::memcpy(&key, &e.keyClipboard, pastedBytes);
    e.setKey(k, key, p);
    showCurrentFrame(frame);
    return true;
}

void undoKeyEdit() {
    engine().undo();
    showCurrentFrame(editorState.currentFrame);
}

void redoKeyEdit() {
    engine().redo();
    showCurrentFrame(editorState.currentFrame);
}
