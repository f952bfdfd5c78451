/*
 * Edits the show's pictures by index and builds the filter text for the file dialogs. Edits of an
 * existing picture first pass its index through inUse, so a missing show or an index at or past
 * the picture count changes nothing. Brush, tint and lock edits set the modified flag themselves;
 * the others leave it to the loading and slot functions they call.
 */
#include "pictures/picture_edits.h"

#include <cstring>

#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "pictures/picture_slots.h"
#include "platform/utilities.h"

namespace {

bool inUse(int32_t picture) { return showEngine && picture >= 0 && picture < showEngine->pictureCount; }

void append(char* out, int32_t capacity, const char* text) {
    const int32_t used = int32_t(std::strlen(out));
    copyText(out + used, text, capacity - used);
}

}  // namespace

void pictureFileFilter(char* out, int32_t capacity, bool jpeg) {
    if (!out || capacity <= 0) return;
    // append measures the text already in the buffer, so it must start as an empty string.
    out[0] = 0;
    append(out, capacity, "All Graphics Files|*.bmp;*.tga;*.tif;*.psd;*.png");
    if (jpeg) append(out, capacity, ";*.jpg");
    append(out, capacity, "|BMP Files (*.bmp)|*.bmp|Targa Files (*.tga)|*.tga|TIFF Files (*.tif)|*.tif");
    append(out, capacity, "|Photoshop Files (*.psd)|*.psd|PNG Files (*.png)|*.png");
    if (jpeg) append(out, capacity, "|Jpeg Files (*.jpg)|*.jpg");
    append(out, capacity, "|All Files (*.*)|*.*|");
}

bool showHasRoomForPicture() { return showEngine && showEngine->pictureCount < maxPictures; }

bool addPictureAtFront(const FileRef& file) {
    if (!showHasRoomForPicture()) return false;
    ShowEngine& e = *showEngine;
    const int32_t target = e.pictureCount;  // where a new picture goes
    loadPictureIntoSlot(file, -1);
    // The returned slot cannot prove success, since a path under 3 characters gives 0, also a real
    // slot.
    if (e.pictureCount <= target) return false;
    if (target != 0) {
        // With 3 pictures before, the new one goes from 3 to scratch, picture 0 to 3, then scratch
        // to 0.
        copyPictureSlot(scratchSlot, target);
        copyPictureSlot(target, 0);
        copyPictureSlot(0, scratchSlot);
    }
    return true;
}

bool changePicture(const FileRef& file, int32_t index) {
    if (!inUse(index)) return false;
    return loadPictureIntoSlot(file, index) == index;
}

bool deletePictureAndReselect(int32_t index) {
    if (!inUse(index) || !deletePicture(index)) return false;
    // Deleting the last of 3 pictures while it is current leaves currentPicture at 2 with a count
    // of 2.
    showEngine->selectPicture(showEngine->currentPicture);
    return true;
}

bool setPictureBrush(int32_t picture, int32_t brushItem) {
    if (!inUse(picture) || brushItem < brushItemFirst || brushItem > brushItemLast) return false;
    showEngine->effects[picture] = effectForBrushItem(brushItem);
    showEngine->modified = true;
    return true;
}

void setPictureTint(int32_t picture, uint32_t colour) {
    if (!inUse(picture) || showEngine->tintColors[picture] == colour) return;
    showEngine->tintColors[picture] = colour;
    showEngine->modified = true;
}

void togglePictureLock(int32_t picture) {
    if (!inUse(picture)) return;
    showEngine->locked[picture] = showEngine->locked[picture] ? 0 : 1;
    showEngine->modified = true;
}
