// Image: the program's one pixel container, a device-independent bitmap in memory.
// A 40-byte information header (followed by a grey palette for 2-, 4- and 8-bit
// depths) and a block of rows padded to 4 bytes, bottom line first. 32-bit pixels are
// blue, green, red, alpha. Sides run from 1 to 8192 pixels.
#pragma once
#include <cstdint>

#include "engine/show_types.h"
#include "platform/rect.h"

struct DataFile;
struct Image;

typedef void* DrawingContext;  // a native device context on Windows

constexpr int32_t maxPictureSide = 8192;

// Results of loadPicture.
enum : int32_t { loadFailed = 0, loadLoaded = 1, loadNoPictureSign = 2 };

// The seven slots of the operation table, in their fixed order.
struct ImageOperations {
    bool (*allocate)(Image& image, int32_t width, int32_t height, int32_t depth);
    int32_t (*loadPicture)(Image& image, const FileRef& file, const FileRef* altFolder, bool showErrors);
    int32_t (*readPicture)(Image& image, DataFile& file);
    bool (*savePicture)(Image& image, const FileRef& file, int32_t format);
    bool (*writePicture)(Image& image, DataFile& file, int32_t format);
    void (*drawRect)(Image& image, const Rect& destination, const Rect& source, DrawingContext context);
    void (*drawAt)(Image& image, const Rect& destination, DrawingContext context);
};

extern const ImageOperations imageOperations;

#pragma pack(push, 1)
struct ImageHeader {
    int32_t headerSize;       // 40
    int32_t width;
    int32_t height;           // positive: the first row in memory is the bottom line
    int16_t planes;           // 1
    int16_t depth;            // bits per pixel
    int32_t compression;      // 0
    int32_t imageSize;        // 0
    int32_t xResolution;      // 1600
    int32_t yResolution;      // 1600
    int32_t coloursUsed;      // 0
    int32_t importantColours; // 0
    // palette entries (blue, green, red, 0) follow for 2-, 4- and 8-bit depths
};
#pragma pack(pop)
static_assert(sizeof(ImageHeader) == 40, "bitmap information header is 40 bytes");

struct Image {
    const ImageOperations* operations = &imageOperations;
    ImageHeader* header = nullptr;
    uint8_t* pixels = nullptr;

    Image() = default;
    Image(int32_t width, int32_t height, int32_t depth);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Table slots.
    bool allocate(int32_t width, int32_t height, int32_t depth) { return operations->allocate(*this, width, height, depth); }
    int32_t loadPicture(const FileRef& file, const FileRef* altFolder, bool showErrors) {
        return operations->loadPicture(*this, file, altFolder, showErrors);
    }
    int32_t readPicture(DataFile& file) { return operations->readPicture(*this, file); }
    bool savePicture(const FileRef& file, int32_t format) { return operations->savePicture(*this, file, format); }
    bool writePicture(DataFile& file, int32_t format) { return operations->writePicture(*this, file, format); }
    void drawRect(const Rect& destination, const Rect& source, DrawingContext context) {
        operations->drawRect(*this, destination, source, context);
    }
    void drawAt(const Rect& destination, DrawingContext context) { operations->drawAt(*this, destination, context); }

    // Direct operations. On an empty Image (no header) every one of them does nothing
    // and returns false, 0 or null.
    int32_t width() const;
    int32_t height() const;
    int32_t depth() const;
    int32_t rowBytes() const;
    uint8_t* rowPointer(int32_t row) const;  // null for a row outside 0..height-1
    uint8_t* palette() const;          // null unless the depth has a palette
    int32_t paletteEntries() const;    // 4, 16, 256 or 0
    void setRow(int32_t row, const uint8_t* source);
    void getRow(int32_t row, uint8_t* target, int32_t limit) const;  // min(rowBytes, limit) bytes
    // Copies the pixel block. Without reallocation the target must already hold at
    // least as many bytes, otherwise nothing is copied and the result is false.
    bool copyTo(Image* target, bool reallocate) const;
    // Nearest-neighbour resample into the target's own size and depth (16, 24 or 32
    // bits; sources of 8, 16, 24 or 32 bits) inside a frame of border pixels in the
    // colour reference borderColour with alpha 0. Same size, same depth and no border
    // is a plain copy of any depth. Allocates nothing: it runs once per frame.
    bool scaleInto(Image* target, uint32_t borderColour, int32_t border) const;
    bool flipVertical();
    bool swapRedBlue();                // 24 and 32 bits only
    bool setAlpha(uint8_t value);      // 32 bits only
    bool setBorderAlpha(uint8_t value);  // 32 bits only
    void limitToVideoRange();          // 24 bits and more
    void softenAlpha();                // 32 bits only
    void release();  // frees header and pixels; the Image is empty afterwards
};

// rowBytes for a width and depth: the row's bits rounded up to a 4-byte boundary.
// For whole-byte pixels this is width x (depth / 8) rounded up to 4; counting bits
// gives 2- and 4-bit rows (and odd depths) the room the system's bitmaps expect.
// Callers pass width 0..8192 and depth 1..32, so the product cannot overflow.
inline int32_t rowBytesFor(int32_t width, int32_t depth) { return (width * depth + 31) / 32 * 4; }

// Palette entries an Image of this depth carries: 4 at 2 bits, 16 at 4, 256 at 8,
// none otherwise.
inline int32_t paletteEntriesForDepth(int32_t depth) {
    return depth == 2 ? 4 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
}

// Depths allocate accepts: 1 to 32 bits per pixel.
constexpr int32_t maxImageDepth = 32;
