// What the PNG reader and writer share: the signature, the header chunk's fields and
// the chunks' CRC.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int32_t pngSignatureBytes = 8;
// Signature, then the header chunk: length, "IHDR", 13 bytes of fields, CRC.
constexpr int32_t pngHeaderBytes = pngSignatureBytes + 4 + 4 + 13 + 4;

enum : int32_t { pngGrey = 0, pngRgb = 2, pngIndexed = 3, pngGreyAlpha = 4, pngRgbAlpha = 6 };

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int32_t bitDepth = 0;
    int32_t colourType = 0;
    bool interlaced = false;
};

// The chunks' CRC (ISO 3309, as zlib computes it) of count bytes, continuing from crc
// (0 to start).
uint32_t pngCrc(uint32_t crc, const uint8_t* bytes, size_t count);

// The signature and header chunk at the start of a file, as read into bytes: true and
// the fields when the signature, the chunk's length, name and CRC and every field are
// what a PNG may hold (any size of at least one pixel; the caller checks the limit).
bool parsePngHeader(const uint8_t* bytes, PngHeader& header);
