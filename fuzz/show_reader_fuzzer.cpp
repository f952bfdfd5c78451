// readShow over a block exactly as long as the fuzzer's input. A block that is taken
// leaves at most 30 pictures, each with 1 to 64 keys, a usable 32-bit picture and a
// terminated file name; a block that is refused leaves the show as it was. A show
// that was taken survives writing and reading back unchanged. Picture names inside
// a fuzzed block name no real file: they simply fail to open and are drawn as the
// no-picture sign.
#include <vector>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "fuzz/reader_target.h"

namespace {

ShowEngine& engine() { return fuzzing::fuzzEngine(); }

void checkShow(const ShowEngine& e) {
    fuzzCheck(e.pictureCount >= 0 && e.pictureCount <= maxPictures);
    for (int32_t i = 0; i < e.pictureCount; ++i) {
        fuzzCheck(e.keyCounts[i] >= 1 && e.keyCounts[i] <= keySlots);
        fuzzCheck(strnlen(e.pictureFiles[i].name, sizeof e.pictureFiles[i].name) < sizeof e.pictureFiles[i].name);
        fuzzing::checkUsableImage(e.pictureImages[i]);
        fuzzCheck(e.pictureImages[i].depth() == 32);
    }
    fuzzCheck(strnlen(e.backgroundFile.name, sizeof e.backgroundFile.name) < sizeof e.backgroundFile.name);
    fuzzCheck(strnlen(e.soundTrackFile.name, sizeof e.soundTrackFile.name) < sizeof e.soundTrackFile.name);
}

// What a write and a read must carry over: everything of every picture.
struct ShowCopy {
    int32_t pictureCount;
    int32_t keyCounts[maxPictures];
    KeyFrame tracks[maxPictures][keySlots];
    FileRef files[maxPictures];
    int32_t effects[maxPictures];
    uint32_t tints[maxPictures], reservedA[maxPictures], reservedB[maxPictures];
    uint8_t locked[maxPictures];
    FileRef background;
    bool videoColors, alphaBlur;

    explicit ShowCopy(const ShowEngine& e) {
        std::memset(this, 0, sizeof *this);
        pictureCount = e.pictureCount;
        for (int32_t i = 0; i < e.pictureCount; ++i) {
            keyCounts[i] = e.keyCounts[i];
            std::memcpy(tracks[i], e.tracks[i], sizeof(KeyFrame) * e.keyCounts[i]);
            files[i] = e.pictureFiles[i];
            effects[i] = e.effects[i];
            tints[i] = e.tintColors[i];
            reservedA[i] = e.reservedA[i];
            reservedB[i] = e.reservedB[i];
            locked[i] = e.locked[i];
        }
        background = e.backgroundFile;
        videoColors = e.videoColors;
        alphaBlur = e.alphaBlur;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShowEngine& e = engine();
    e.resetShow();
    // The block is copied so that its length is exactly the input's: a read beyond it
    // is caught even where the fuzzer's own buffer would go on.
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = static_cast<int32_t>(size);
    const uint8_t* at = block.empty() ? nullptr : block.data();

    const bool taken = readShow(at, length, false);
    if (!taken) {
        fuzzCheck(e.pictureCount == 0 && e.changeStamp == 0);
        fuzzCheck(blockSizeField(at, length) == 0);
        return 0;
    }
    fuzzCheck(e.changeStamp == blockChangeStamp(at, length));
    checkShow(e);

    // Written and read back, the show is the same.
    std::vector<uint8_t> written(static_cast<size_t>(showBlockSize()));
    const int32_t writtenSize = writeShow(written.data(), static_cast<int32_t>(written.size()));
    fuzzCheck(writtenSize == static_cast<int32_t>(written.size()));
    const ShowCopy before(e);
    fuzzCheck(readShow(written.data(), writtenSize, false));
    checkShow(e);
    const ShowCopy after(e);
    fuzzCheck(std::memcmp(&before, &after, sizeof before) == 0);
    return 0;
}
