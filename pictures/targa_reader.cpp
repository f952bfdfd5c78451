// Targa reader: uncompressed files (image types 0 to 3) of 8 to 32 bits per pixel,
// little-endian fields. 8-bit pictures are shown through the grey palette, so a
// colour-mapped picture appears as grey levels of its indices; 15- and 16-bit pixels
// are taken as the Image's 16-bit format, 24 as blue, green, red and 32 as blue,
// green, red, alpha. Top-left origin (descriptor bit 5) is turned the right way up.
// Refused: run-length types (9, 10, 11 and every type above 3), depths outside 8..32
// or not whole bytes (15 excepted), sides of 0 or above 8192, and headers whose
// identification field and colour map reach beyond the end of the file (Targa files
// have no signature, so this is what tells most other files apart). Pixel data that
// end early are not an error: the rows not in the file stay black.
#include "pictures/picture_readers.h"

#include <cstring>

#include "platform/data_file.h"

namespace {

constexpr int32_t headerBytes = 18;

}  // namespace

int32_t readTarga(Image& image, DataFile& file) {
    if (image.header == nullptr) return pictureNoHeader;
    const int64_t size = fileSize(file);
    uint8_t head[headerBytes];
    if (!readFileStart(file, head, headerBytes)) return pictureUnreadable;

    const int32_t identificationLength = head[0];
    const int32_t imageType = head[2];
    const int64_t colourMapLength = fieldAt(head, 5, 2, false);
    const int32_t colourMapEntryBits = head[7];
    const int32_t width = static_cast<int32_t>(fieldAt(head, 12, 2, false));
    const int32_t height = static_cast<int32_t>(fieldAt(head, 14, 2, false));
    int32_t depth = head[16];
    const bool topLeft = (head[17] & 32) != 0;

    if (depth < 8 || depth > 32 || width == 0 || height == 0) return pictureUnreadable;
    // 15-bit pixels take two bytes in the file, like 16-bit ones; other depths that are
    // not whole bytes would make file rows longer than the Image's rows.
    if (depth == 15) depth = 16;
    if (depth % 8 != 0) return pictureUnreadable;
    if (imageType > 3) return pictureCompressed;
    if (width > maxPictureSide || height > maxPictureSide) return pictureTooLarge;

    // The colour map is skipped, never used.
    const int64_t pixelPosition = headerBytes + identificationLength + colourMapLength * colourMapEntryBits / 8;
    if (pixelPosition > size) return pictureUnreadable;
    if (!allocatePicture(image, width, height, depth)) return pictureNoMemory;
    if (!seekFile(file, static_cast<int32_t>(pixelPosition), seekFromStart)) return pictureUnreadable;

    // File rows are not padded; Image rows are rowBytes apart, bottom line first.
    const int32_t lineBytes = width * (depth / 8);
    bool more = true;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* line = image.rowPointer(row);
        std::memset(line, 0, static_cast<size_t>(lineBytes));
        if (more) more = readBytes(file, line, lineBytes) == lineBytes;
    }
    if (topLeft) image.flipVertical();
    return pictureRead;
}
