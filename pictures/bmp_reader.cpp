// BMP reader: uncompressed bitmaps of 8 (palette), 16, 24 or 32 bits per pixel with
// little-endian fields, signed "BM" or "MB". Bottom-up and top-down (negative height)
// files are read; 16- and 32-bit pixels are taken as the Image's own formats (no
// bit-field masks). Refused: any compression (run-length, bit fields, embedded
// pictures), fewer than 8 bits per pixel, other depths, sides of 0 or below or above
// 8192, an 8-bit file that claims more than 256 colours, files shorter than the two
// headers. A file whose pixel data end early is not
// an error: the rows not in the file stay black.
#include "pictures/picture_readers.h"

#include "platform/data_file.h"

namespace {

constexpr int32_t fileHeaderBytes = 14;
constexpr int32_t infoHeaderBytes = 40;
constexpr int32_t largestInfoHeader = 124;  // the newest information header in use
constexpr int32_t paletteBytes = 1024;      // 256 entries of blue, green, red, reserved
constexpr int64_t paletteEntries = 256;

}  // namespace

int32_t readBmp(Image& image, DataFile& file) {
    if (image.header == nullptr) return pictureNoHeader;
    const int64_t size = fileSize(file);
    uint8_t head[fileHeaderBytes + infoHeaderBytes];
    if (!readFileStart(file, head, sizeof(head))) return pictureUnreadable;

    const int64_t sizeField = fieldAt(head, 2, 4, false);
    const int64_t pixelOffset = fieldAt(head, 10, 4, false);
    const int64_t infoSize = fieldAt(head, 14, 4, false);
    const int32_t width = static_cast<int32_t>(fieldAt(head, 18, 4, false));
    const int32_t signedHeight = static_cast<int32_t>(fieldAt(head, 22, 4, false));
    const int32_t bits = static_cast<int32_t>(fieldAt(head, 28, 2, false));
    if (fieldAt(head, 30, 4, false) != 0) return pictureCompressed;

    // A negative height marks a top-down file: the same rows, top line first.
    const bool topDown = signedHeight < 0;
    const int64_t height = topDown ? -static_cast<int64_t>(signedHeight) : signedHeight;
    if (width > maxPictureSide || height > maxPictureSide) return pictureTooLarge;
    if (width <= 0 || height == 0) return pictureUnreadable;
    if (bits < 8) return pictureTooFewBits;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return pictureUnreadable;
    // An 8-bit picture has at most 256 colours; a larger count is a damaged header.
    // Smaller counts change nothing: all 256 palette entries are read.
    const int64_t colourCount = fieldAt(head, 46, 4, false);
    if (bits == 8 && infoSize >= infoHeaderBytes && colourCount > paletteEntries) return pictureUnreadable;
    if (!allocatePicture(image, width, static_cast<int32_t>(height), bits)) return pictureNoMemory;

    if (bits == 8) {
        // The palette follows the information header, whatever its version; all 256
        // entries are taken whatever the colour count says.
        int64_t palettePosition = fileHeaderBytes + infoHeaderBytes;
        if (infoSize > infoHeaderBytes && infoSize <= largestInfoHeader) palettePosition = fileHeaderBytes + infoSize;
        if (palettePosition < size && seekFile(file, static_cast<int32_t>(palettePosition), seekFromStart))
            readBytes(file, image.palette(), paletteBytes);
    }

    // Pixel rows are stored as in the Image: bottom line first, padded to 4 bytes.
    int64_t count = sizeField - pixelOffset;
    if (count > size - pixelOffset) count = size - pixelOffset;
    const int64_t block = static_cast<int64_t>(image.rowBytes()) * image.height();
    if (count > block) count = block;
    if (count > 0 && seekFile(file, static_cast<int32_t>(pixelOffset), seekFromStart))
        readBytes(file, image.pixels, static_cast<int32_t>(count));

    if (topDown) image.flipVertical();
    return pictureRead;
}
