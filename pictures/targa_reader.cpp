// Targa reader: uncompressed files (image types 0 to 3) of 8 to 32 bits per pixel,
// little-endian fields. Colour-mapped pictures (type 1) get their colours from the
// file's colour map (its first entry, length and 15-, 16-, 24- or 32-bit entries)
// through the Image's palette; an index outside the map is black. A map of 32-bit
// entries in a picture whose descriptor counts attribute bits holds alpha as well:
// such a picture becomes a 32-bit Image of each index's colour and alpha. Other 8-bit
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

// The colour map as blue, green, red, alpha for each of the 256 indices: entry
// first + i is map entry i, and indices outside the map are opaque black. Only
// 32-bit entries carry an alpha; the others are opaque. The map lies at the file's
// current position.
bool readColourMap(uint8_t* colours, DataFile& file, int32_t first, int32_t length, int32_t bits) {
    for (int32_t i = 0; i < 256; ++i) colours[4 * i] = colours[4 * i + 1] = colours[4 * i + 2] = 0, colours[4 * i + 3] = 255;
    const int32_t size = static_cast<int32_t>(entryBytes(bits));
    for (int32_t i = 0; i < length; ++i) {
        uint8_t entry[4] = {0, 0, 0, 255};
        if (readBytes(file, entry, size) != size) return false;
        const int32_t index = first + i;
        if (index >= 256) continue;  // still read: the pixels follow the map
        uint8_t* target = colours + 4 * index;
        if (size == 2) {
            const uint32_t value = entry[0] | (entry[1] << 8);  // x rrrrr ggggg bbbbb
            target[0] = fiveBits(value & 31);
            target[1] = fiveBits((value >> 5) & 31);
            target[2] = fiveBits((value >> 10) & 31);
        } else {
            for (int32_t c = 0; c < 4; ++c) target[c] = entry[c];
        }
    }
    return true;
}

// Indices read into the start of an Image row of 32-bit pixels become their colours,
// from the last one back so that none is overwritten before it is taken.
void spreadIndices(uint8_t* line, int32_t count, const uint8_t* colours) {
    for (int32_t x = count - 1; x >= 0; --x) {
        const uint8_t* colour = colours + 4 * line[x];
        uint8_t* pixel = line + 4 * x;
        for (int32_t c = 0; c < 4; ++c) pixel[c] = colour[c];
    }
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

    // A map of 32-bit entries holds an alpha when the descriptor counts attribute bits:
    // such a picture becomes 32 bits with that alpha, as 32-bit pixels keep theirs.
    const bool mapAlpha = mapped && colourMapEntryBits == 32 && (head[17] & 15) != 0;

    const int64_t mapPosition = headerBytes + identificationLength;
    const int64_t mapBytes = static_cast<int64_t>(colourMapLength) * entryBytes(colourMapEntryBits);
    const int64_t pixelPosition = mapPosition + mapBytes;
    if (pixelPosition > size) return pictureUnreadable;
    if (!allocatePicture(image, width, height, mapAlpha ? 32 : depth)) return pictureNoMemory;
    uint8_t colours[4 * 256];
    if (mapped && (!seekFile(file, static_cast<int32_t>(mapPosition), seekFromStart) ||
                   !readColourMap(colours, file, colourMapFirst, colourMapLength, colourMapEntryBits)))
        return pictureUnreadable;
    if (mapped && !mapAlpha) {
        // Into the palette, as a BMP's: its fourth byte stays 0.
        uint8_t* palette = image.palette();
        for (int32_t i = 0; i < 256; ++i)
            for (int32_t c = 0; c < 4; ++c) palette[4 * i + c] = c == 3 ? 0 : colours[4 * i + c];
    }
    if (!seekFile(file, static_cast<int32_t>(pixelPosition), seekFromStart)) return pictureUnreadable;

    // File rows are not padded; Image rows are rowBytes apart, bottom line first.
    const int32_t lineBytes = width * (depth / 8);
    bool more = true;
    for (int32_t row = 0; row < height; ++row) {
        uint8_t* line = image.rowPointer(row);
        std::memset(line, 0, static_cast<size_t>(mapAlpha ? 4 * width : lineBytes));
        if (!more) continue;
        const int32_t got = readBytes(file, line, lineBytes);
        more = got == lineBytes;
        // Pixels the file does not hold stay transparent black, as 32-bit ones do.
        if (mapAlpha) spreadIndices(line, got > 0 ? got : 0, colours);
    }
    if (topLeft) image.flipVertical();
    return pictureRead;
}
