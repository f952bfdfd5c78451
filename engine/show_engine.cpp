// The show engine: construction from the settings, the empty show, the current
// frame, and the edits of keyframes and the current picture.
#include "engine/show_engine.h"

#include <cstring>

#include "engine/editor_state.h"
#include "engine/host_entry.h"
#include "pictures/jpeg_library.h"
#include "platform/services.h"
#include "platform/settings_file.h"

ShowEngine* showEngine = nullptr;

namespace {

constexpr int32_t defaultAspectMode = 7500;  // 4:3
constexpr int32_t stageHeight = 480;
constexpr int32_t unsortedFrame = 268435455;  // above any frame a track holds
constexpr int32_t nearKeyFrames = 4;

bool isPicture(int32_t p) { return p >= 0 && p < pictureSlots; }
bool isKey(int32_t k) { return k >= 0 && k < keySlots; }

// Wide enough for any two frames, so far-apart keys never wrap round to near.
int64_t distance(int32_t a, int32_t b) {
    int64_t d = int64_t(a) - b;
    return d < 0 ? -d : d;
}

// How close to an existing key the current frame must be for the key to be replaced.
int32_t snapDistance() {
    int32_t scale = editorState.timelineTimeScale;
    if (scale == 0) return 4;
    int32_t d = int32_t(int64_t(scale) * 4 / 30);
    return d < 2 ? 2 : d;
}

}  // namespace

ShowEngine::ShowEngine() {
    for (Image& image : pictureImages) image.allocate(16, 16, 8);
    stageImage.allocate(16, 16, 8);
    backgroundImage.allocate(16, 16, 8);

    // Entry 32 of the per-picture arrays belongs to no picture; it starts as zero.
    std::memset(tracks, 0, sizeof tracks);
    std::memset(pictureFiles, 0, sizeof pictureFiles);
    std::memset(keyCounts, 0, sizeof keyCounts);
    std::memset(tintColors, 0, sizeof tintColors);
    std::memset(effects, 0, sizeof effects);
    std::memset(reservedA, 0, sizeof reservedA);
    std::memset(reservedB, 0, sizeof reservedB);
    std::memset(locked, 0, sizeof locked);
    std::memset(&soundTrackFile, 0, sizeof soundTrackFile);
    std::memset(&backgroundFile, 0, sizeof backgroundFile);
    std::memset(&showFile, 0, sizeof showFile);
    std::memset(&altImageFolder, 0, sizeof altImageFolder);

    // An empty clipboard: zero everywhere, frame -9999. No key is selected.
    std::memset(&keyClipboard, 0, sizeof keyClipboard);
    keyClipboard.frame = -9999;
    selectedKey = -1;

    resetShow();
    jpegAvailable = jpegLibraryAvailable();

    int32_t aspectMode = readSettingNumber("AspectMode", defaultAspectMode);
    // A ratio of zero or less gives no stage at all; such a file keeps 4:3.
    if (aspectMode <= 0) aspectMode = defaultAspectMode;
    aspect = float(aspectMode * 0.0001);
    fieldSwap = readSettingNumber("FieldSwap", 0) != 0;
    videoColors = readSettingNumber("VideoColors", 1) != 0;
    flopTopField = readSettingNumber("FlopTopField", 0) != 0;
    frameRate100 = readSettingNumber("FrameRate", 2997);
    autoAddKey = readSettingNumber("AutoAddKey", 1) != 0;
    readSetting("AltImageFolder", "", altImageFolder.name, int32_t(sizeof altImageFolder.name));
    // Off unless the user turned it on: unattended rendering must never wait on a
    // message box, and a missing picture still shows as the no-picture sign.
    showPictureErrors = readSettingNumber("ShowPicError", 0) != 0;

    showLength = 1800;
    stageImage.allocate(stageWidth(), stageHeight, 32);
    fastDisplay = false;
    // The advanced options store the user's choice here; without one, edges are softened.
    alphaBlur = readSettingNumber("AlphaBlur", 1) != 0;
}

// Members go in reverse order: background, stage, then pictures 31 down to 0.
ShowEngine::~ShowEngine() = default;

int32_t ShowEngine::stageWidth() const {
    double w = 0.75 / double(aspect) * 640 + 0.5;
    // Keep the stage inside what an Image can hold, whatever the aspect says.
    if (!(w >= 1)) return 1;
    if (w > maxPictureSide) return maxPictureSide;
    return int32_t(w);
}

void ShowEngine::resetShow() {
    for (int32_t p = 0; p < pictureSlots; ++p) {
        pictureImages[p].allocate(8, 8, 32);
        keyCounts[p] = 1;
        std::memset(tracks[p], 0, sizeof tracks[p]);
        KeyFrame& first = tracks[p][0];
        first.x = 200;
        first.y = 200;
        first.width = 100;
        first.height = 100;
        std::memset(&pictureFiles[p], 0, sizeof pictureFiles[p]);
        tintColors[p] = 255;
        effects[p] = effectNormal;
        reservedA[p] = 0;
        reservedB[p] = 0;
        locked[p] = 0;
        if (editorState.stageViewExists) editorState.workingStates[p] = first;
    }
    clearUndo();
    modified = false;
    changeStamp = 0;
    pictureCount = 0;
    currentPicture = 0;
    soundTrackFile.name[0] = 0;
    backgroundFile.name[0] = 0;
    showFile.name[0] = 0;
    backgroundImage.allocate(8, 8, 32);
}

void ShowEngine::setCurrentFrame(int32_t frame, bool redraw) {
    if (frame <= 0) frame = 0;
    if (frame >= showLength) frame = showLength;  // one past the last frame is allowed
    editorState.currentFrame = frame;
    // The evaluated states are wanted only by the stage.
    if (editorState.stageViewExists) {
        for (int32_t i = 0; i < pictureCount && i < pictureSlots; ++i) {
            KeyFrame state;
            evaluatePicture(state, i, frame, false);
            editorState.workingStates[i] = state;
        }
    }
    if (redraw && editorState.repaintViews) editorState.repaintViews();
}

bool ShowEngine::setKeyAtCurrentFrame(int32_t* written) {
    if (written) *written = -1;
    int32_t p = currentPicture;
    if (!isPicture(p) || locked[p]) return false;
    int32_t& frame = editorState.currentFrame;
    if (frame > showLength - 1) frame = showLength - 1;
    const KeyFrame first = tracks[p][0];

    int32_t d = snapDistance();
    int32_t found = -1;
    if (frame < 2 * d) {
        found = 0;
    } else {
        for (int32_t i = 0; i < keyCounts[p] && i < keySlots; ++i) {
            if (distance(frame, tracks[p][i].frame) < d) {
                found = i;
                break;
            }
        }
    }

    bool added = found < 0;
    int32_t index = found;
    int32_t keyFrame;
    if (added) {
        if (keyCounts[p] >= maxKeysPerTrack) return false;
        index = keyCounts[p]++;
        keyFrame = frame;
    } else {
        keyFrame = tracks[p][index].frame;
    }

    if (!autoAddKey || added) beep();
    if (!autoAddKey && (added || index == 0)) {
        int64_t later = int64_t(frame) + (frameRate100 + 50) / 100;  // one second on
        frame = later > showLength ? showLength : int32_t(later);  // setCurrentFrame's limit
    }

    KeyFrame& key = tracks[p][index];
    const KeyFrame previous = key;
    key = editorState.workingStates[p];
    key.frame = keyFrame;
    key.trackWord = first.trackWord;
    key.marked = 0;
    if (added) key.ease = 0;

    // An added key is found again by its frame; a changed one keeps its old contents.
    if (added)
        pushUndo(&key, undoKeyAdded, p);
    else
        pushUndo(&previous, int16_t(index), p);

    const KeyFrame stored = key;
    sortKeys(p);
    if (written) {
        // Where sorting put it: the record with exactly the bytes written.
        for (int32_t i = 0; i < keyCounts[p] && i < keySlots; ++i)
            if (std::memcmp(&tracks[p][i], &stored, sizeof stored) == 0) {
                *written = i;
                break;
            }
    }
    setCurrentFrame(frame, true);
    modified = true;
    return added;
}

void ShowEngine::deleteKey(int32_t key, int32_t picture) {
    if (!isKey(key) || !isPicture(picture)) return;
    int32_t& count = keyCounts[picture];
    // Only a key in use goes, and a track keeps at least one key.
    if (key >= count || count <= 1) return;
    KeyFrame* track = tracks[picture];
    pushUndo(&track[key], undoKeyDeleted, picture);
    --count;
    for (int32_t j = key; j < count; ++j) track[j] = track[j + 1];
    modified = true;
}

void ShowEngine::sortKeys(int32_t picture) {
    if (!isPicture(picture)) return;
    KeyFrame* track = tracks[picture];
    int32_t count = keyCounts[picture] < keySlots ? keyCounts[picture] : keySlots;
    for (int32_t i = 0; i < count; ++i) {
        int32_t smallest = unsortedFrame;
        int32_t at = -1;
        for (int32_t j = i; j < count; ++j) {
            if (track[j].frame < smallest) {
                smallest = track[j].frame;
                at = j;
            }
        }
        if (at > i) {
            KeyFrame held = track[i];
            track[i] = track[at];
            track[at] = held;
        }
    }
}

int32_t ShowEngine::findKeyNear(int32_t frame) const {
    int32_t p = currentPicture;
    if (!isPicture(p)) return -1;
    for (int32_t k = 0; k < keyCounts[p] && k < keySlots; ++k)
        if (distance(tracks[p][k].frame, frame) < nearKeyFrames) return k;
    return -1;
}

bool ShowEngine::shiftKeysAfter(int32_t frame, int32_t delta) {
    int32_t p = currentPicture;
    if (!isPicture(p)) return false;
    for (int32_t k = 0; k < keyCounts[p] && k < keySlots; ++k) {
        KeyFrame& key = tracks[p][k];
        if (key.frame <= frame) continue;
        pushUndo(&key, int16_t(k), p);
        int64_t moved = int64_t(key.frame) + delta;
        if (moved <= 0) moved = 0;
        if (moved > showLength) moved = showLength;
        key.frame = int32_t(moved);
    }
    modified = true;
    return true;
}

void ShowEngine::selectPicture(int32_t index) {
    int32_t picture = index < pictureCount - 1 ? index : pictureCount - 1;
    currentPicture = picture <= 0 ? 0 : picture;
    if (editorState.pictureSelected) editorState.pictureSelected(currentPicture);
}

void ShowEngine::getKey(int32_t key, KeyFrame& out, int32_t picture) const {
    if (!isKey(key) || !isPicture(picture)) return;
    out = tracks[picture][key];
}

void ShowEngine::setKey(int32_t key, const KeyFrame& in, int32_t picture) {
    if (!isKey(key) || !isPicture(picture)) return;
    tracks[picture][key] = in;
    modified = true;
}
