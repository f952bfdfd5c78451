#include "engine/show_serialiser.h"

#include <cstring>

#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "platform/services.h"
#include "platform/utilities.h"

namespace {

constexpr int32_t recordKeyCountOffset = 294;
constexpr int32_t pictureRecordSizeToRead = 326;  // a record is taken when this much lies inside the size

int32_t recordSize(int32_t keys) { return pictureRecordSize + keys * int32_t(sizeof(KeyFrame)); }

// Reads numbers in the block's byte order.
struct BlockReader {
    const uint8_t* block;
    bool swapped;
    uint32_t u32(int64_t at) const {
        uint32_t v;
        std::memcpy(&v, block + at, 4);
        if (swapped) reverseBytes(&v, 4);
        return v;
    }
    uint16_t u16(int64_t at) const {
        uint16_t v;
        std::memcpy(&v, block + at, 2);
        if (swapped) reverseBytes(&v, 2);
        return v;
    }
    int32_t i32(int64_t at) const { return int32_t(u32(at)); }
};

bool magicOf(const uint8_t* block, int32_t length, bool& swapped) {
    if (!block || length < showHeaderSize) return false;
    uint16_t magic;
    std::memcpy(&magic, block, 2);
    if (magic != showMagic && magic != showMagicSwapped) return false;
    swapped = magic == showMagicSwapped;
    return true;
}

// A key in the block's byte order: twelve 32-bit words, then the frame and two 16-bit words.
KeyFrame readKey(const BlockReader& r, int64_t at) {
    uint32_t words[13];
    for (int w = 0; w < 13; ++w) words[w] = r.u32(at + 4 * w);
    KeyFrame key;
    std::memcpy(&key, words, 52);
    key.reserved13 = int16_t(r.u16(at + 52));
    key.marked = int16_t(r.u16(at + 54));
    return key;
}

// The change stamp of a new write: never 0 (a fresh engine's stamp) and never the
// stamp the engine already holds, so the renderer always notices the new block.
uint16_t drawChangeStamp(uint16_t previous) {
    uint32_t state = tickCount() % 65535u;
    state = state * 214013u + 2531011u;
    uint16_t stamp = uint16_t((state >> 16) & 0x7FFF);
    while (stamp == 0 || stamp == previous) stamp = uint16_t((stamp + 1) & 0x7FFF);
    return stamp;
}

// A picture that could not be loaded keeps its slot with an empty, fully
// transparent picture, so that every later record keeps its own keys and image.
int32_t claimEmptySlot(ShowEngine& e, const FileRef& file) {
    int32_t slot = e.pictureCount < maxPictures ? e.pictureCount : maxPictures;
    e.pictureFiles[slot] = file;
    e.pictureFiles[slot].name[sizeof file.name - 1] = 0;
    Image& image = e.pictureImages[slot];
    if (image.allocate(8, 8, 32)) std::memset(image.pixels, 0, size_t(image.rowBytes()) * 8);
    if (e.pictureCount < maxPictures) ++e.pictureCount;
    return slot;
}

}  // namespace

int32_t showBlockSize() {
    const ShowEngine& e = *showEngine;
    int64_t size = showHeaderSize;
    for (int32_t i = 0; i < e.pictureCount; ++i) size += recordSize(e.keyCounts[i]);
    if (e.soundTrackFile.name[0]) size += soundTrackRecordSize;
    return int32_t(size + 4);
}

int32_t writeShow(uint8_t* block, int32_t capacity) {
    ShowEngine& e = *showEngine;
    int32_t size = showBlockSize();
    if (!block || size > capacity) return 0;
    std::memset(block, 0, showHeaderSize);
    std::memcpy(block + 8, &e.backgroundFile, sizeof(FileRef));
    block[270] = e.videoColors ? 1 : 0;
    block[271] = e.alphaBlur ? 1 : 0;
    uint8_t* at = block + showHeaderSize;
    for (int32_t i = 0; i < e.pictureCount; ++i) {
        int32_t keys = e.keyCounts[i];
        std::memcpy(at, &e.pictureFiles[i], sizeof(FileRef));
        std::memcpy(at + 262, &e.effects[i], 4);
        std::memcpy(at + 266, &e.tintColors[i], 4);
        std::memcpy(at + 270, &e.reservedA[i], 4);
        std::memcpy(at + 274, &e.reservedB[i], 4);
        at[278] = e.locked[i];
        std::memset(at + 279, 0, 15);
        std::memcpy(at + recordKeyCountOffset, &keys, 4);
        float length = float(e.showLength);
        std::memcpy(&e.tracks[i][0].reserved11, &length, 4);
        std::memcpy(at + pictureRecordSize, e.tracks[i], size_t(keys) * sizeof(KeyFrame));
        at += recordSize(keys);
    }
    if (e.soundTrackFile.name[0]) {
        std::memcpy(at, &e.soundTrackFile, sizeof(FileRef));
        std::memset(at + sizeof(FileRef), 0, 4);
        at += soundTrackRecordSize;
    }
    std::memset(at, 0, 4);  // the 4 bytes the size counts past the last record
    uint16_t magic = showMagic;
    e.changeStamp = drawChangeStamp(e.changeStamp);
    std::memcpy(block, &magic, 2);
    std::memcpy(block + 2, &e.changeStamp, 2);
    std::memcpy(block + 4, &size, 4);
    e.modified = false;
    return size;
}

int32_t blockSizeField(const uint8_t* block, int32_t length) {
    bool swapped;
    if (!magicOf(block, length, swapped)) return 0;
    return BlockReader{block, swapped}.i32(4);
}

uint16_t blockChangeStamp(const uint8_t* block, int32_t length) {
    bool swapped;
    if (!magicOf(block, length, swapped)) return 0;
    return BlockReader{block, swapped}.u16(2);
}

bool readShow(const uint8_t* block, int32_t length, bool redraw) {
    bool swapped;
    if (!magicOf(block, length, swapped)) return false;
    ShowEngine& e = *showEngine;
    BlockReader r{block, swapped};
    // Everything read lies before `end`: the size field's bytes, cut to what exists.
    int64_t end = r.i32(4);
    if (end > length) end = length;

    e.pictureCount = 0;
    std::memcpy(&e.backgroundFile, block + 8, sizeof(FileRef));
    e.backgroundFile.name[sizeof e.backgroundFile.name - 1] = 0;
    e.videoColors = block[270] != 0;
    e.alphaBlur = block[271] != 0;
    e.soundTrackFile.name[0] = 0;

    int64_t at = showHeaderSize;
    int32_t records = 0;
    for (; at + pictureRecordSizeToRead < end && records < pictureSlots; ++records) {
        FileRef file;
        std::memcpy(&file, block + at, sizeof(FileRef));
        file.name[sizeof file.name - 1] = 0;
        int32_t keys = r.i32(at + recordKeyCountOffset);
        if (keys <= 0) {  // no picture: the list ends here, with the sound track
            e.soundTrackFile = file;
            break;
        }
        int32_t slot = e.pictureCount < maxPictures ? e.pictureCount : maxPictures;
        e.keyCounts[slot] = 0;
        int32_t before = e.pictureCount;
        bool loaded = loadPictureIntoSlot(file, -1) == slot && (e.pictureCount > before || before == maxPictures);
        if (!loaded) slot = claimEmptySlot(e, file);
        e.effects[slot] = r.i32(at + 262);
        e.tintColors[slot] = r.u32(at + 266);
        e.reservedA[slot] = r.u32(at + 270);
        e.reservedB[slot] = r.u32(at + 274);
        e.locked[slot] = block[at + 278];
        // Only keys that lie wholly inside the block are taken, at most 64.
        int64_t keysStart = at + pictureRecordSize;
        int64_t fit = (end - keysStart) / int64_t(sizeof(KeyFrame));
        int64_t take = keys < fit ? keys : fit;
        if (take > keySlots) take = keySlots;
        for (int64_t k = 0; k < take; ++k) e.tracks[slot][k] = readKey(r, keysStart + k * int64_t(sizeof(KeyFrame)));
        e.keyCounts[slot] = take > 0 ? int32_t(take) : 1;
        at = keysStart + int64_t(keys) * int64_t(sizeof(KeyFrame));
    }
    // The sound-track record after the last picture.
    if (!e.soundTrackFile.name[0] && records < pictureSlots && at + soundTrackRecordSize <= end &&
        r.u32(at + sizeof(FileRef)) == 0) {
        std::memcpy(&e.soundTrackFile, block + at, sizeof(FileRef));
        e.soundTrackFile.name[sizeof e.soundTrackFile.name - 1] = 0;
    }

    if (redraw) e.setCurrentFrame(0, redraw);
    e.changeStamp = r.u16(2);
    e.undoRing.position = -1;
    e.undoRing.undoCount = 0;
    e.undoRing.redoCount = 0;
    e.modified = false;
    return true;
}
