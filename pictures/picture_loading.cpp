// Loading picture files: finding the file (also in the alternative image folder, by
// its file name), reading it, reporting failures or drawing the no-picture sign, and
// preparing the 32-bit slot picture the compositor draws.
#include "pictures/picture_loading.h"

#include <cstdio>
#include <cstring>

#include "engine/show_engine.h"
#include "pictures/picture_operations.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"

namespace {

// The same file name in the alternative folder; false when there is no folder.
bool alternativeFile(FileRef& out, const FileRef& file, const FileRef* altFolder) {
    if (!altFolder || !altFolder->name[0]) return false;
    char name[sizeof file.name];
    copyText(name, file.name, sizeof name);
    fileNamePart(name);
    char path[2 * sizeof file.name];
    copyText(path, altFolder->name, sizeof path);
    const size_t used = std::strlen(path);
    copyText(path + used, name, static_cast<int32_t>(sizeof path - used));
    out = *altFolder;
    copyText(out.name, path, sizeof out.name);
    return true;
}

void showReadFailure(int32_t result) {
    switch (result) {
        case pictureCompressed: showMessage("Can't read compressed images"); break;
        case pictureTooLarge: {
            char text[64];
            std::snprintf(text, sizeof text, "Images must be smaller than %d pixels", static_cast<int>(maxPictureSide));
            showMessage(text);
            break;
        }
        case pictureTooFewBits: showMessage("Images must have 256 colors or more"); break;
        case pictureNoMemory: showMessage("Not enough memory to load image"); break;
        default: showMessage("Can't read image file", true, result); break;
    }
}

}  // namespace

int32_t loadPictureOperation(Image& image, const FileRef& file, const FileRef* altFolder, bool showErrors) {
    if (!image.header) return loadFailed;
    DataFile data;
    bool opened = openFile(data, file, openRead);
    FileRef alternative;
    if (!opened && alternativeFile(alternative, file, altFolder)) opened = openFile(data, alternative, openRead);
    if (!opened) {
        if (showErrors) {
            showMessage("Can't open graphics file");
            return loadFailed;
        }
        loadBitmapImage(image, noPictureBitmap);
        return loadNoPictureSign;
    }
    const int32_t result = image.readPicture(data);
    closeFile(data);
    if (result == pictureRead) return loadLoaded;
    if (!showErrors) {
        loadBitmapImage(image, noPictureBitmap);
        return loadNoPictureSign;
    }
    showReadFailure(result);
    return loadFailed;
}

int32_t loadPictureIntoSlot(const FileRef& file, int32_t slot) {
    if (strnlen(file.name, sizeof file.name) < 3) return 0;
    // A slot outside the show, or no show at all, is left alone like a failed load.
    ShowEngine* engine = showEngine;
    if (!engine || slot < -1 || slot >= pictureSlots) return slot;
    // The caller's reference may be the slot's own, which is overwritten below.
    FileRef reference = file;
    reference.name[sizeof reference.name - 1] = 0;

    Image loaded(16, 16, 8);
    setCursorKind(cursorWait);
    if (loaded.loadPicture(reference, &engine->altImageFolder, engine->showPictureErrors) == loadFailed) {
        setCursorKind(cursorArrow);
        return slot;
    }
    const bool adding = slot == -1;
    const int32_t countBefore = engine->pictureCount;
    if (adding) {
        slot = engine->pictureCount < maxPictures ? engine->pictureCount : maxPictures;
        engine->pictureCount = engine->pictureCount + 1 < maxPictures ? engine->pictureCount + 1 : maxPictures;
    }
    const FileRef fileBefore = engine->pictureFiles[slot];
    engine->pictureFiles[slot] = reference;
    copyText(engine->pictureFiles[slot].name, reference.name, sizeof reference.name);

    Image& picture = engine->pictureImages[slot];
    if (!picture.allocate(loaded.width(), loaded.height(), 32)) {
        showMessage("Not Enough Memory to load Image");
        // Nothing was loaded: the show keeps its count and the slot its file.
        engine->pictureCount = countBefore;
        engine->pictureFiles[slot] = fileBefore;
        setCursorKind(cursorArrow);
        return adding ? -1 : slot;
    }
    // Same size: this turns 8-, 16- and 24-bit pictures into 32 bits and copies
    // 32-bit ones with their own alpha.
    loaded.scaleInto(&picture, 0, 0);
    if (loaded.depth() < 32) picture.setAlpha(255);
    picture.setBorderAlpha(0);
    if (engine->alphaBlur) {
        picture.softenAlpha();
        picture.softenAlpha();
    }
    if (engine->videoColors) picture.limitToVideoRange();

    if (adding) {
        // A new picture starts clean, whatever the slot held before: one key, the
        // normal brush, the default tint, unlocked.
        engine->keyCounts[slot] = 1;
        std::memset(engine->tracks[slot], 0, sizeof engine->tracks[slot]);
        engine->effects[slot] = effectNormal;
        engine->tintColors[slot] = 255;
        engine->reservedA[slot] = 0;
        engine->reservedB[slot] = 0;
        engine->locked[slot] = 0;
        // It sits in the centre of the stage at its own size.
        KeyFrame& first = engine->tracks[slot][0];
        first.width = static_cast<float>(picture.width());
        first.height = static_cast<float>(picture.height());
        first.x = static_cast<float>(engine->stageImage.width() * 0.5);
        first.y = static_cast<float>(engine->stageImage.height() * 0.5);
        first.rotation = 0;
        first.amount = 0;
    }
    engine->modified = true;
    setCursorKind(cursorArrow);
    return slot;
}
