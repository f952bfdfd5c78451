// Targa reader: uncompressed files (image types 0 to 3) of 8 to 32 bits per pixel,
// little-endian fields. Colour-mapped pictures (type 1) get their colours from the
// file's colour map (its first entry, length and 15-, 16-, 24- or 32-bit entries)
// through the Image's palette; an index outside the map is black. Other 8-bit
// pictures are shown through the grey palette. 15- and 16-bit pixels are taken as
// the Image's 16-bit format, 24 as blue, green, red and 32 as blue, green, red, alpha.
// Top-left origin (descriptor bit 5) is turned the right way up.
// Refused: run-length types (9, 10, 11 and every type above 3), depths outside 8..32
// or not whole bytes (15 excepted), sides of 0 or above 8192, colour-mapped pictures
// without a usable map or with other than 8-bit indices, and headers whose
// identification field and colour map reach beyond the end of the file (Targa files
// have no signature, so this is what tells most other files apart). Pixel data that
// end early are not an error: the rows not in the file stay black.
#include "pictures/picture_readers.h"

#include <cstring>

#include "platform/data_file.h"

namespace {

constexpr int32_t headerBytes = 18;
constexpr int32_t colourMappedType = 1;

// Bytes of one colour-map entry: 15-bit entries are stored in two bytes like 16-bit ones.
int64_t entryBytes(int32_t bits) { return (bits + 7) / 8; }

// A five-bit level spread over eight bits, as 31 becomes 255.
uint8_t fiveBits(uint32_t value) { return static_cast<uint8_t>((value << 3) | (value >> 2)); }

// The colour map into the palette: entry first + i of the palette is map entry i; the
// palette's other entries are black. The map lies at the file's current position.
bool readColourMap(Image& image, DataFile& file, int32_t first, int32_t length, int32_t bits) {
    uint8_t* palette = image.palette();
    std::memset(palette, 0, 4 * static_cast<size_t>(image.paletteEntries()));
    const int32_t size = static_cast<int32_t>(entryBytes(bits));
    for (int32_t i = 0; i < length; ++i) {
        uint8_t entry[4] = {};
        if (readBytes(file, entry, size) != size) return false;
        const int32_t index = first + i;
        if (index >= image.paletteEntries()) continue;  // still read: the pixels follow the map
        uint8_t* target = palette + 4 * index;
        if (size == 2) {
            const uint32_t value = entry[0] | (entry[1] << 8);  // x rrrrr ggggg bbbbb
            target[0] = fiveBits(value & 31);
            target[1] = fiveBits((value >> 5) & 31);
            target[2] = fiveBits((value >> 10) & 31);
        } else {
            // Blue, green, red; a 32-bit entry's alpha is not kept by the palette.
            target[0] = entry[0];
            target[1] = entry[1];
            target[2] = entry[2];
        }
    }
    return true;
}

}  // namespace

int32_t readTarga(Image& image, DataFile& file) {
    if (image.header == nullptr) return pictureNoHeader;
    const int64_t size = fileSize(file);
    uint8_t head[headerBytes];
    if (!readFileStart(file, head, headerBytes)) return pictureUnreadable;

    const int32_t identificationLength = head[0];
    const int32_t colourMapType = head[1];
    const int32_t imageType = head[2];
    const int32_t colourMapFirst = static_cast<int32_t>(fieldAt(head, 3, 2, false));
    const int32_t colourMapLength = static_cast<int32_t>(fieldAt(head, 5, 2, false));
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
    const bool mapped = imageType == colourMappedType;
    if (mapped) {
        const int32_t bits = colourMapEntryBits;
        if (colourMapType != 1 || depth != 8 || colourMapLength == 0 ||
            (bits != 15 && bits != 16 && bits != 24 && bits != 32))
            return pictureUnreadable;
    }

    const int64_t mapPosition = headerBytes + identificationLength;
    const int64_t mapBytes = static_cast<int64_t>(colourMapLength) * entryBytes(colourMapEntryBits);
    const int64_t pixelPosition = mapPosition + mapBytes;
    if (pixelPosition > size) return pictureUnreadable;
    if (!allocatePicture(image, width, height, depth)) return pictureNoMemory;
    if (mapped && (!seekFile(file, static_cast<int32_t>(mapPosition), seekFromStart) ||
                   !readColourMap(image, file, colourMapFirst, colourMapLength, colourMapEntryBits)))
        return pictureUnreadable;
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
