// What the timeline does to the show when a drag ends: a key moved along the time
// (with Shift, the later keys too), a key dropped at the very start and so deleted,
// and a picture's row moved. Free of windows, over `showEngine`.
#pragma once
#include <cstdint>

#include "engine/show_types.h"

// A key drag as the timeline saw it at the press and at the release.
struct KeyDrop {
    int32_t picture;      // the picture whose key was pressed
    int32_t key;          // the key's index at the press; key 0 is never dragged
    int32_t fromFrame;    // the frame under the press
    int32_t toFrame;      // the frame under the release
    bool shift;           // every key after fromFrame moves by the same amount
    int32_t deleteBelow;  // a key dropped on a frame below this is deleted
};

// Whether a key drag that pressed key `key` of `picture`, which then was `pressed`,
// may still go on: that picture is still the current one and unlocked, and the key
// still stands at that index after key 0 (which is never dragged), its time and
// values unchanged. A key stored or deleted before it, or an Undo, ends the drag
// rather than let it move another key. Otherwise the drag is cancelled.
bool keyDragStillValid(int32_t picture, int32_t key, const KeyFrame& pressed);

// Limits a frame to the frames a key can have: 0 .. showLength - 1.
int32_t keyFrameInShow(int32_t frame);

// Moves the key (and with shift the keys after fromFrame by toFrame - fromFrame),
// keeps the track in frame order and deletes the key when it was dropped below
// deleteBelow. Frames stay inside the show. A locked picture, key 0 or a key index
// outside the track change nothing, and a track keeps at least one key.
// The undo entries give back exactly the keys there were: when no key changes its
// place in the track, one entry per changed key; otherwise each changed key is
// recorded as deleted and each moved one as added. An edit too large for the undo
// ring empties the ring rather than leave entries that would undo only part of it.
// True when the show changed.
bool dropKey(const KeyDrop& drop);

// Moves the picture in row `pressedRow` to just after the picture in row `dropRow`.
// The undo entries name pictures by their index, which a move changes, so the ring
// is emptied. True when the order changed.
bool dropRow(int32_t pressedRow, int32_t dropRow);
