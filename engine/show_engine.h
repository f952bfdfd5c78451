// ShowEngine: everything the plug-in knows about the show being edited or rendered.
// There is one engine in the process at a time, reached through `showEngine`.
#pragma once
#include <cstdint>

#include "engine/image.h"
#include "engine/show_types.h"

struct UndoRing {
    UndoEntry entries[undoSlots];
    int32_t position = -1;  // -1 when empty
    int32_t undoCount = 0;
    int32_t redoCount = 0;
};

struct ShowEngine {
    Image pictureImages[pictureSlots];
    Image stageImage;       // its size is the coordinate space of positions and sizes
    Image backgroundImage;  // the clip's frame under the pictures
    bool modified = false;
    float aspect = 0.75f;   // height over width of the frame
    int32_t showLength = 1800;
    int32_t pictureCount = 0;
    KeyFrame tracks[perPictureEntries][keySlots];
    FileRef pictureFiles[perPictureEntries];
    int32_t keyCounts[perPictureEntries];
    uint32_t tintColors[perPictureEntries];  // colour references, red in the low byte
    int32_t effects[perPictureEntries];
    uint32_t reservedA[perPictureEntries];
    uint32_t reservedB[perPictureEntries];
    uint8_t locked[perPictureEntries];
    uint16_t changeStamp = 0;
    bool fieldSwap = false;
    KeyFrame keyClipboard;  // frame -9999 = empty
    int32_t selectedKey = -1;
    UndoRing undoRing;
    bool videoColors = true;
    bool flopTopField = false;
    bool autoAddKey = true;
    bool jpegAvailable = false;
    FileRef soundTrackFile;
    FileRef backgroundFile;
    FileRef showFile;
    bool showPictureErrors = false;
    int32_t currentPicture = 0;
    FileRef altImageFolder;
    bool fastDisplay = false;
    bool alphaBlur = true;

    ShowEngine();
    ~ShowEngine();
    ShowEngine(const ShowEngine&) = delete;
    ShowEngine& operator=(const ShowEngine&) = delete;

    void resetShow();
    void evaluatePicture(KeyFrame& out, int32_t picture, int32_t frame, bool halfFrame) const;
    void setCurrentFrame(int32_t frame, bool redraw);
    // True when a key was added. `written`, when given, receives the index the key
    // that was added or replaced has after sorting, or -1 when nothing was set.
    bool setKeyAtCurrentFrame(int32_t* written = nullptr);
    void deleteKey(int32_t key, int32_t picture);
    void sortKeys(int32_t picture);
    int32_t findKeyNear(int32_t frame) const;
    bool shiftKeysAfter(int32_t frame, int32_t delta);
    void selectPicture(int32_t index);
    void getKey(int32_t key, KeyFrame& out, int32_t picture) const;
    void setKey(int32_t key, const KeyFrame& in, int32_t picture);
    void pushUndo(const void* data, int16_t marker, int32_t picture);
    void undo();
    void redo();
    void applyUndoEntry();
    // Empties the journal: its entries name pictures and keys by index, so every
    // change that renumbers or replaces whole pictures makes them meaningless.
    void clearUndo();

    int32_t stageWidth() const;

private:
    bool exchangeWithShow(UndoEntry& entry);  // false when the entry fits the show no more  // trunc(0.75 / aspect x 640 + 0.5)
};

// The one engine; null when none exists.
extern ShowEngine* showEngine;
