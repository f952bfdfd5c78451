// loadPictureIntoSlot end to end over any bytes: the reader, the conversion to 32
// bits, the softened alpha and the video range. The first byte picks the file's name
// (and so the reader for files without a signature), the picture options and the
// slot. Pictures are loaded without messages, so a file that cannot be read becomes
// the no-picture sign. What must hold: the slot asked for (or the next one) is used,
// its picture is 32 bits with a transparent outermost border, video colours keep
// every channel within the video range, and a new picture's first key has its size.
// Pictures above a megapixel are read but not loaded: the steps after the reader
// visit every pixel the same way whatever the size, which small pictures show as
// well, and under the sanitizers a large one takes seconds. The readers' own targets
// take every size.
#include "engine/show_engine.h"
#include "fuzz/reader_target.h"
#include "pictures/picture_loading.h"

namespace {

const char* const names[] = {"picture.bmp", "picture.jpg", "picture.tga", "shots.JPG/picture"};
constexpr int64_t largestLoaded = 1 << 20;  // pixels

ShowEngine& engine() {
    if (!showEngine) {
        fuzzing::setUpReaders();
        showEngine = new ShowEngine();
    }
    showEngine->showPictureErrors = false;
    return *showEngine;
}

__attribute__((no_sanitize("coverage"))) void checkSlotPicture(const Image& picture, bool videoColors) {
    fuzzing::checkUsableImage(picture);
    fuzzCheck(picture.header != nullptr && picture.depth() == 32);
    const int32_t w = picture.width(), h = picture.height();
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = picture.rowPointer(y);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            if (y == 0 || y == h - 1 || x == 0 || x == w - 1) fuzzCheck(p[3] == 0);
            if (videoColors)
                for (int c = 0; c < 3; ++c) fuzzCheck(p[c] >= 15 && p[c] <= 234);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShowEngine& e = engine();
    e.resetShow();
    const uint8_t choice = size > 0 ? data[0] : 0;
    e.videoColors = (choice & 4) != 0;
    e.alphaBlur = (choice & 8) != 0;
    const int32_t slot = (choice & 16) ? -1 : (choice >> 5);  // -1 adds a picture, else slots 0 to 7
    e.pictureCount = (choice >> 5) * 4;                        // 0 to 28 pictures already in use

    const std::string path = fuzzing::writeInput(names[choice % 4], data, size);
    {
        Image probe;
        fuzzing::resetImage(probe);
        fuzzing::MemoryFile in(data, size, path.c_str());
        if (probe.readPicture(in.file) == pictureRead && int64_t(probe.width()) * probe.height() > largestLoaded)
            return 0;
    }
    const int32_t expected = slot == -1 ? e.pictureCount : slot;
    const int32_t countBefore = e.pictureCount;
    const int32_t used = loadPictureIntoSlot(fileRefFor(path.c_str()), slot);

    fuzzCheck(used == expected);
    fuzzCheck(e.pictureCount == (slot == -1 ? countBefore + 1 : countBefore));
    fuzzCheck(std::strcmp(e.pictureFiles[used].name, path.c_str()) == 0);
    const Image& picture = e.pictureImages[used];
    checkSlotPicture(picture, e.videoColors);
    if (slot == -1) {
        fuzzCheck(e.tracks[used][0].width == static_cast<float>(picture.width()));
        fuzzCheck(e.tracks[used][0].height == static_cast<float>(picture.height()));
    }
    return 0;
}
