// Key drops and row moves. A drop is worked out on a copy of the track first, so the
// undo entries can be chosen from what actually changed before the show is touched.
#include "views/timeline_edits.h"

#include "engine/show_engine.h"
#include "pictures/picture_slots.h"
#include "views/timeline_geometry.h"

namespace {

struct TrackCopy {
    KeyFrame keys[keySlots];
    bool changed[keySlots];
    int32_t origin[keySlots];  // the key's index before the drop
    int32_t count;
};

// In frame order, stable, and among keys on one frame the changed ones first: the
// undo of an added key takes the first key on its frame, which must be the one added.
void sortByFrame(TrackCopy& t) {
    auto before = [&](int32_t a, int32_t b) {
        if (t.keys[a].frame != t.keys[b].frame) return t.keys[a].frame < t.keys[b].frame;
        return t.changed[a] && !t.changed[b];
    };
    for (int32_t i = 1; i < t.count; ++i) {
        for (int32_t j = i; j > 0 && before(j, j - 1); --j) {
            KeyFrame key = t.keys[j];
            t.keys[j] = t.keys[j - 1];
            t.keys[j - 1] = key;
            bool changed = t.changed[j];
            t.changed[j] = t.changed[j - 1];
            t.changed[j - 1] = changed;
            int32_t origin = t.origin[j];
            t.origin[j] = t.origin[j - 1];
            t.origin[j - 1] = origin;
        }
    }
}

void removeAt(TrackCopy& t, int32_t at) {
    --t.count;
    for (int32_t j = at; j < t.count; ++j) {
        t.keys[j] = t.keys[j + 1];
        t.changed[j] = t.changed[j + 1];
        t.origin[j] = t.origin[j + 1];
    }
}

// Records what gives back `before` from the dropped track `after`; false when the
// ring cannot hold all of it.
bool recordUndo(ShowEngine& e, int32_t p, const KeyFrame* before, int32_t beforeCount, const TrackCopy& after,
                int32_t dragged, bool deleted) {
    int32_t changed = 0;
    bool inPlace = !deleted;
    for (int32_t i = 0; i < after.count; ++i) {
        if (after.changed[i]) ++changed;
        if (after.origin[i] != i) inPlace = false;
    }
    const int32_t unchanged = after.count - changed;

    if (inPlace) {
        // Every key kept its index: exchanging each changed key back is exact.
        if (changed > undoSlots) return false;
        for (int32_t i = 0; i < after.count; ++i)
            if (after.changed[i]) e.pushUndo(&before[i], int16_t(i), p);
        return true;
    }
    if (deleted && changed == 0) {
        // Only the dragged key went: putting it back is exact.
        e.pushUndo(&before[dragged], undoKeyDeleted, p);
        return true;
    }
    // Keys changed their places. Undo first takes out each changed key where it now
    // stands (the first key on its frame, see sortByFrame), then puts each one back as
    // it was. An unchanged key always remains, so no removal meets the last key.
    const int32_t removed = changed + (deleted ? 1 : 0);
    if (changed + removed > undoSlots || unchanged < 1) return false;
    for (int32_t i = 0; i < beforeCount; ++i) {
        bool gone = deleted && i == dragged;
        bool moved = false;
        for (int32_t j = 0; j < after.count; ++j)
            if (after.origin[j] == i && after.changed[j]) moved = true;
        if (gone || moved) e.pushUndo(&before[i], undoKeyDeleted, p);
    }
    for (int32_t j = 0; j < after.count; ++j)
        if (after.changed[j]) e.pushUndo(&after.keys[j], undoKeyAdded, p);
    return true;
}

int32_t frameInShow(int64_t frame) {
    const int32_t last = showEngine != nullptr && showEngine->showLength > 1 ? showEngine->showLength - 1 : 0;
    if (frame < 0) return 0;
    return frame > last ? last : int32_t(frame);
}

}  // namespace

int32_t keyFrameInShow(int32_t frame) { return frameInShow(frame); }

bool keyDragStillValid(int32_t picture, int32_t key, const KeyFrame& pressed) {
    if (showEngine == nullptr || key <= 0 || key >= keySlots || picture < 0 || picture >= pictureSlots) return false;
    const ShowEngine& e = *showEngine;
    if (picture != e.currentPicture || e.locked[picture] || key >= e.keyCounts[picture]) return false;
    const KeyFrame& now = e.tracks[picture][key];
    return now.frame == pressed.frame && keysHold(now, pressed);
}

bool dropKey(const KeyDrop& drop) {
    if (showEngine == nullptr) return false;
    ShowEngine& e = *showEngine;
    const int32_t p = drop.picture;
    if (p < 0 || p >= pictureSlots || e.locked[p]) return false;
    const int32_t count = e.keyCounts[p];
    if (count < 2 || count > keySlots || drop.key < 1 || drop.key >= count) return false;

    TrackCopy t;
    t.count = count;
    for (int32_t i = 0; i < count; ++i) {
        t.keys[i] = e.tracks[p][i];
        t.changed[i] = false;
        t.origin[i] = i;
    }
    const int32_t from = keyFrameInShow(drop.fromFrame);
    const int32_t to = keyFrameInShow(drop.toFrame);
    if (drop.shift && to != from) {
        for (int32_t i = 0; i < count; ++i) {
            KeyFrame& key = t.keys[i];
            if (key.frame <= from) continue;
            const int32_t moved = frameInShow(int64_t(key.frame) + to - from);
            if (moved != key.frame) {
                key.frame = moved;
                t.changed[i] = true;
            }
        }
    }
    bool draggedMoved = false;
    if (t.keys[drop.key].frame != to) {
        t.keys[drop.key].frame = to;
        t.changed[drop.key] = true;
        draggedMoved = true;
    }
    bool anyChange = false;
    for (int32_t i = 0; i < count; ++i) anyChange = anyChange || t.changed[i];
    if (!anyChange) return false;

    sortByFrame(t);
    const bool deleted = draggedMoved && to < drop.deleteBelow;
    if (deleted) {
        for (int32_t j = 0; j < t.count; ++j) {
            if (t.origin[j] == drop.key) {
                removeAt(t, j);
                break;
            }
        }
    }

    KeyFrame before[keySlots];
    for (int32_t i = 0; i < count; ++i) before[i] = e.tracks[p][i];
    if (!recordUndo(e, p, before, count, t, drop.key, deleted)) e.clearUndo();
    for (int32_t i = 0; i < t.count; ++i) e.setKey(i, t.keys[i], p);
    e.keyCounts[p] = t.count;
    e.modified = true;
    return true;
}

bool dropRow(int32_t pressedRow, int32_t dropRow) {
    if (showEngine == nullptr || !movePicture(dropRow, pressedRow)) return false;
    showEngine->clearUndo();
    return true;
}
