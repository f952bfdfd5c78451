// The undo journal: a ring of the 32 newest key edits. Applying an entry exchanges
// it with the show, so the same entry serves undo and redo. A key an entry puts
// back is a change of the show like any other edit, so it marks the show modified.
#include <cstddef>
#include <cstring>

#include "engine/show_engine.h"

namespace {

constexpr size_t entryKeyBytes = sizeof(UndoEntry::key);  // the key's first 52 bytes
static_assert(entryKeyBytes == offsetof(KeyFrame, reserved13), "an entry holds a key up to its frame");

int32_t ringStep(int32_t position, int32_t step) { return ((position + step) % undoSlots + undoSlots) % undoSlots; }

int32_t atMost32(int32_t count) { return count + 1 > undoSlots ? undoSlots : count + 1; }

// The key's two 16-bit words after an entry put it back: the entry's picture, unmarked.
void finishRestoredKey(KeyFrame& key, int16_t picture) {
    key.reserved13 = picture;
    key.marked = 0;
}

}  // namespace

void ShowEngine::clearUndo() { undoRing = UndoRing(); }  // empty, entries zeroed

void ShowEngine::pushUndo(const void* data, int16_t marker, int32_t picture) {
    if (picture < 0 || picture >= pictureSlots) return;
    undoRing.undoCount = atMost32(undoRing.undoCount);
    undoRing.position = ringStep(undoRing.position, 1);
    // A new edit ends the redo history: the entries after it no longer fit the show.
    undoRing.redoCount = 0;
    UndoEntry& entry = undoRing.entries[undoRing.position];
    std::memcpy(entry.key, data, entryKeyBytes);
    entry.picture = int16_t(picture);
    entry.marker = marker;
}

void ShowEngine::undo() {
    if (undoRing.undoCount == 0) return;
    applyUndoEntry();
    undoRing.position = ringStep(undoRing.position, -1);
    undoRing.redoCount = atMost32(undoRing.redoCount);
    --undoRing.undoCount;
}

void ShowEngine::redo() {
    if (undoRing.redoCount == 0) return;
    undoRing.position = ringStep(undoRing.position, 1);
    applyUndoEntry();
    undoRing.undoCount = atMost32(undoRing.undoCount);
    --undoRing.redoCount;
}

void ShowEngine::applyUndoEntry() {
    int32_t position = undoRing.position;
    if (position < 0 || position >= undoSlots) return;
    UndoEntry& entry = undoRing.entries[position];
    // An entry that cannot be applied is spent: it applies nothing from then on, so
    // the Redo that follows an Undo that changed nothing changes nothing either.
    if (!exchangeWithShow(entry)) entry.marker = undoEntrySpent;
}

bool ShowEngine::exchangeWithShow(UndoEntry& entry) {
    int32_t p = entry.picture;
    if (p < 0 || p >= pictureSlots) return false;
    KeyFrame* track = tracks[p];
    int32_t& count = keyCounts[p];
    if (count < 1 || count > keySlots) return false;

    if (entry.marker == undoKeyAdded) {
        int32_t frame;
        std::memcpy(&frame, entry.key + offsetof(KeyFrame, frame), sizeof frame);
        // The track keeps at least one key.
        if (count <= 1) return false;
        int32_t k = 0;
        while (k < count && track[k].frame != frame) ++k;
        if (k == count) return false;
        std::memcpy(entry.key, &track[k], entryKeyBytes);
        entry.marker = undoKeyDeleted;
        --count;
        for (int32_t j = k; j < count; ++j) track[j] = track[j + 1];
    } else if (entry.marker == undoKeyDeleted) {
        if (count >= keySlots) return false;  // a full track has no room to put it back
        KeyFrame& key = track[count++];
        std::memcpy(&key, entry.key, entryKeyBytes);
        finishRestoredKey(key, entry.picture);
        sortKeys(p);
        entry.marker = undoKeyAdded;
    } else if (entry.marker >= 0 && entry.marker < count) {
        KeyFrame& key = track[entry.marker];
        uint8_t held[entryKeyBytes];
        std::memcpy(held, &key, entryKeyBytes);
        std::memcpy(&key, entry.key, entryKeyBytes);
        std::memcpy(entry.key, held, entryKeyBytes);
        finishRestoredKey(key, entry.picture);
    } else {
        return false;  // a key not in use, or a spent entry
    }
    modified = true;
    return true;
}
