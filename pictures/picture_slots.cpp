// Whole-picture slot operations. Slots past the picture count keep what they last
// held; slot 31 is the scratch space for moves.
#include "pictures/picture_slots.h"

#include "engine/show_engine.h"

namespace {

bool isSlot(int32_t index) { return index >= 0 && index < pictureSlots; }

}  // namespace

bool copyPictureSlot(int32_t target, int32_t source) {
    ShowEngine* engine = showEngine;
    if (!engine || !isSlot(target) || !isSlot(source)) return false;
    engine->modified = true;
    // The journal names keys of slots by index; after a slot is overwritten they mean
    // other keys, so it starts again. Every reordering of pictures passes here.
    engine->clearUndo();
    if (target == source) return true;
    int32_t keys = engine->keyCounts[source];
    engine->keyCounts[target] = keys;
    // A count read from outside never copies beyond the track.
    if (keys > keySlots) keys = keySlots;
    for (int32_t key = 0; key < keys; key++) engine->tracks[target][key] = engine->tracks[source][key];
    engine->pictureFiles[target] = engine->pictureFiles[source];
    engine->pictureImages[source].copyTo(&engine->pictureImages[target], true);
    engine->effects[target] = engine->effects[source];
    engine->tintColors[target] = engine->tintColors[source];
    engine->reservedA[target] = engine->reservedA[source];
    engine->reservedB[target] = engine->reservedB[source];
    engine->locked[target] = engine->locked[source];
    return true;
}

bool deletePicture(int32_t index) {
    ShowEngine* engine = showEngine;
    // Only a picture in use can be deleted: an empty show has nothing to remove.
    if (!engine || !isSlot(index) || index >= engine->pictureCount) return false;
    engine->clearUndo();  // later pictures change their index
    const int32_t count = --engine->pictureCount;
    for (int32_t slot = index; slot < count; slot++) copyPictureSlot(slot, slot + 1);
    // The former last picture's slot: its Image, file and tint colour stay.
    engine->keyCounts[count] = 1;
    engine->effects[count] = effectNormal;
    engine->reservedA[count] = 0;
    engine->reservedB[count] = 0;
    engine->locked[count] = 0;
    engine->modified = true;
    return true;
}

bool insertPictureCopy(int32_t after, int32_t source) {
    ShowEngine* engine = showEngine;
    if (!engine || !isSlot(after) || !isSlot(source) || after == source) return false;
    const int32_t count = engine->pictureCount;
    // There must be a picture to insert after and room for one more.
    if (after >= count || count >= maxPictures) return false;
    for (int32_t slot = count - 1; slot > after; slot--) copyPictureSlot(slot + 1, slot);
    // A source among the pictures that just moved down is now one slot further on.
    if (source > after && source < count) source++;
    copyPictureSlot(after + 1, source);
    engine->pictureCount = count + 1;
    engine->modified = true;
    return true;
}

bool movePicture(int32_t after, int32_t moved) {
    ShowEngine* engine = showEngine;
    if (!engine) return false;
    const int32_t count = engine->pictureCount;
    if (after < 0 || moved < 0 || after >= count || moved >= count || after == moved) return false;
    copyPictureSlot(scratchSlot, moved);
    deletePicture(moved);
    insertPictureCopy(moved < after ? after - 1 : after, scratchSlot);
    engine->modified = true;
    return true;
}
