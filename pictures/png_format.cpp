// The PNG signature, header chunk and CRC, shared by the reader and the writer.
#include "pictures/png_format.h"

#include <cstring>

#include "platform/utilities.h"

namespace {

// The CRC table of the polynomial 0xEDB88320, built once.
struct CrcTable {
    uint32_t entries[256];
    CrcTable() {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int32_t k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
const CrcTable crcTable;

// Whether the bit depth is one that the colour type allows.
bool depthAllowed(int32_t colourType, int32_t depth) {
    switch (colourType) {
        case pngGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
        case pngIndexed: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
        case pngRgb:
        case pngGreyAlpha:
        case pngRgbAlpha: return depth == 8 || depth == 16;
        default: return false;
    }
}

}  // namespace

uint32_t pngCrc(uint32_t crc, const uint8_t* bytes, size_t count) {
    uint32_t c = crc ^ 0xFFFFFFFFu;
    for (size_t i = 0; i < count; ++i) c = crcTable.entries[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool parsePngHeader(const uint8_t* bytes, PngHeader& header) {
    if (std::memcmp(bytes, pngSignature, pngSignatureBytes) != 0) return false;
    const uint8_t* chunk = bytes + pngSignatureBytes;
    if (readUnsigned(chunk, 4, true) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) return false;
    if (pngCrc(0, chunk + 4, 4 + 13) != readUnsigned(chunk + 4 + 4 + 13, 4, true)) return false;
    const uint8_t* fields = chunk + 8;
    header.width = readUnsigned(fields, 4, true);
    header.height = readUnsigned(fields + 4, 4, true);
    header.bitDepth = fields[8];
    header.colourType = fields[9];
    header.interlaced = fields[12] == 1;
    // Compression and filter method 0 are the only ones there are; interlace 0 or 1.
    if (fields[10] != 0 || fields[11] != 0 || fields[12] > 1) return false;
    // Sizes beyond 2^31 - 1 are not allowed either.
    if (header.width == 0 || header.height == 0 || header.width > 0x7FFFFFFFu || header.height > 0x7FFFFFFFu)
        return false;
    return depthAllowed(header.colourType, header.bitDepth);
}
