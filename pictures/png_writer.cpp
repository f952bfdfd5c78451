// The PNG writer. The image data are one zlib stream of stored (uncompressed) deflate
// blocks in a single IDAT chunk, every row with filter 0: nothing to get wrong, the
// same bytes on every target and no compression library needed on either. Rows are
// written top line first, as PNG stores them, from the Image's last row.
#include "pictures/png_writer.h"

#include <cstring>
#include <memory>
#include <new>

#include "pictures/png_format.h"
#include "platform/data_file.h"

namespace {

constexpr uint32_t storedBlockLimit = 65535;  // a stored block's largest length

void putBig(uint8_t* bytes, uint32_t value) {
    for (int32_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The open chunk's data go to the file with its CRC kept up to date.
struct ChunkStream {
    DataFile& file;
    uint32_t crc = 0;
    bool ok = true;

    void put(const uint8_t* bytes, uint32_t count) {
        crc = pngCrc(crc, bytes, count);
        ok = writeBytes(file, bytes, static_cast<int32_t>(count)) == static_cast<int32_t>(count) && ok;
    }
    void begin(const char* name, uint32_t length) {
        uint8_t head[4];
        putBig(head, length);
        ok = writeBytes(file, head, 4) == 4 && ok;
        crc = 0;
        put(reinterpret_cast<const uint8_t*>(name), 4);
    }
    void end() {
        uint8_t tail[4];
        putBig(tail, crc);
        ok = writeBytes(file, tail, 4) == 4 && ok;
    }
};

// Raw bytes into stored deflate blocks of the zlib stream, with its Adler-32.
struct StoredDeflate {
    ChunkStream& chunk;
    uint64_t left;  // raw bytes still to come
    uint32_t inBlock = 0;  // raw bytes the current block still takes
    uint32_t a = 1, b = 0;

    void put(const uint8_t* bytes, uint32_t count) {
        while (count > 0) {
            if (inBlock == 0) {
                inBlock = left > storedBlockLimit ? storedBlockLimit : static_cast<uint32_t>(left);
                const uint8_t head[5] = {static_cast<uint8_t>(left == inBlock ? 1 : 0), static_cast<uint8_t>(inBlock),
                                         static_cast<uint8_t>(inBlock >> 8), static_cast<uint8_t>(~inBlock),
                                         static_cast<uint8_t>(~inBlock >> 8)};
                chunk.put(head, 5);
            }
            const uint32_t step = count < inBlock ? count : inBlock;
            for (uint32_t i = 0; i < step; ++i) {
                a = (a + bytes[i]) % 65521;
                b = (b + a) % 65521;
            }
            chunk.put(bytes, step);
            bytes += step, count -= step, inBlock -= step, left -= step;
        }
    }
};

// One row of the picture as PNG samples: red, green, blue and (for RGBA) alpha.
void pngRow(const Image& picture, int32_t row, bool alpha, uint8_t* out) {
    const uint8_t* pixel = picture.rowPointer(row);
    for (int32_t x = 0; x < picture.width(); ++x, pixel += 4) {
        *out++ = pixel[2];
        *out++ = pixel[1];
        *out++ = pixel[0];
        if (alpha) *out++ = pixel[3];
    }
}

}  // namespace

bool writePng(const Image& image, DataFile& file) {
    if (!image.header || !image.pixels) return false;
    // Other depths through the Image's own conversion to 32 bits; their alpha is not theirs.
    Image converted;
    const Image* picture = &image;
    const bool alpha = image.depth() == 32;
    if (!alpha) {
        if (!converted.allocate(image.width(), image.height(), 32) || !image.scaleInto(&converted, 0, 0)) return false;
        picture = &converted;
    }
    const int32_t width = picture->width(), height = picture->height();
    const uint32_t rowLength = 1 + static_cast<uint32_t>(width) * (alpha ? 4 : 3);
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[rowLength]);
    if (!row) return false;

    const uint64_t raw = static_cast<uint64_t>(rowLength) * static_cast<uint64_t>(height);
    const uint64_t blocks = raw == 0 ? 1 : (raw + storedBlockLimit - 1) / storedBlockLimit;
    const uint64_t dataLength = 2 + raw + 5 * blocks + 4;
    if (dataLength > 0x7FFFFFFF) return false;  // no chunk is longer

    ChunkStream chunk{file};
    chunk.ok = writeBytes(file, pngSignature, pngSignatureBytes) == pngSignatureBytes;
    uint8_t fields[13] = {};
    putBig(fields, static_cast<uint32_t>(width));
    putBig(fields + 4, static_cast<uint32_t>(height));
    fields[8] = 8;
    fields[9] = static_cast<uint8_t>(alpha ? pngRgbAlpha : pngRgb);
    chunk.begin("IHDR", sizeof fields);
    chunk.put(fields, sizeof fields);
    chunk.end();

    chunk.begin("IDAT", static_cast<uint32_t>(dataLength));
    const uint8_t zlibHead[2] = {0x78, 0x01};  // deflate, 32K window, no dictionary
    chunk.put(zlibHead, 2);
    StoredDeflate deflate{chunk, raw};
    for (int32_t y = height - 1; y >= 0; --y) {
        row[0] = 0;  // filter: none
        pngRow(*picture, y, alpha, row.get() + 1);
        deflate.put(row.get(), rowLength);
    }
    uint8_t adler[4];
    putBig(adler, deflate.b << 16 | deflate.a);
    chunk.put(adler, 4);
    chunk.end();

    chunk.begin("IEND", 0);
    chunk.end();
    return chunk.ok;
}
