// PNG reader: every PNG of the standard (grey of 1 to 16 bits, grey with alpha, RGB,
// RGBA, palette, with or without transparency, interlaced or not) into a 32-bit Image
// with alpha. The file's structure is checked here, the same on both targets, before
// the system's decoder sees it: a damaged signature or header, a bit depth the colour
// type does not allow or a size of 0 gives 3, a side above 8192 gives 2, and so does
// a chunk the file does not hold whole, a critical chunk (one whose name begins with
// a capital) with a wrong CRC, no image data, or no end chunk; all before any pixel
// memory is taken. Ancillary chunks with a wrong CRC are passed over, as decoders do.
// What the decoder then refuses (damaged compressed data) gives 3.
#include "pictures/picture_readers.h"

#include <cstring>

#include "pictures/png_decoder.h"
#include "platform/data_file.h"
#include "platform/utilities.h"

namespace {

constexpr uint32_t largestChunk = 0x7FFFFFFF;  // the format's own limit on a chunk's length

// Walks the chunks after the header up to the end chunk, checking each one's CRC.
bool chunksWhole(DataFile& file) {
    if (!seekFile(file, pngHeaderBytes, seekFromStart)) return false;
    bool imageData = false;
    for (;;) {
        uint8_t head[8];
        if (readBytes(file, head, 8) != 8) return false;
        const uint32_t length = readUnsigned(head, 4, true);
        if (length > largestChunk) return false;
        uint32_t crc = pngCrc(0, head + 4, 4);
        uint8_t block[4096];
        for (uint32_t left = length; left > 0;) {
            const int32_t step = left < sizeof block ? static_cast<int32_t>(left) : static_cast<int32_t>(sizeof block);
            if (readBytes(file, block, step) != step) return false;
            crc = pngCrc(crc, block, static_cast<size_t>(step));
            left -= static_cast<uint32_t>(step);
        }
        uint8_t stored[4];
        if (readBytes(file, stored, 4) != 4) return false;
        const bool critical = (head[4] & 0x20) == 0;
        if (critical && crc != readUnsigned(stored, 4, true)) return false;
        if (std::memcmp(head + 4, "IDAT", 4) == 0) imageData = true;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return imageData;
    }
}

}  // namespace

int32_t readPng(Image& image, DataFile& file) {
    if (image.header == nullptr) return pictureNoHeader;
    uint8_t head[pngHeaderBytes];
    PngHeader header;
    if (!readFileStart(file, head, pngHeaderBytes) || !parsePngHeader(head, header)) return pictureUnreadable;
    if (header.width > static_cast<uint32_t>(maxPictureSide) || header.height > static_cast<uint32_t>(maxPictureSide))
        return pictureTooLarge;
    if (!chunksWhole(file)) return pictureUnreadable;
    if (!allocatePicture(image, static_cast<int32_t>(header.width), static_cast<int32_t>(header.height), 32))
        return pictureNoMemory;
    return decodePng(image, file, header);
}
