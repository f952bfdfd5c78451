// Image: allocation, row access, the pixel conversions and the operation table.
#include "engine/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/frame_copy.h"
#include "pictures/picture_operations.h"
#include "platform/stretch_image.h"

namespace {

void freeBlocks(Image& image) {
    std::free(image.header);
    std::free(image.pixels);
    image.header = nullptr;
    image.pixels = nullptr;
}

bool allocateOperation(Image& image, int32_t width, int32_t height, int32_t depth) {
    // The same size and depth keep the pixels: per-frame reallocation costs nothing.
    if (image.header && width == image.width() && height == image.height() && depth == image.depth())
        return true;
    // Refused sizes leave the current contents alone.
    if (width <= 0 || height <= 0 || width > maxPictureSide || height > maxPictureSide) return false;
    if (depth <= 0 || depth > maxImageDepth) return false;

    freeBlocks(image);
    const int32_t entries = paletteEntriesForDepth(depth);
    // At most 8192 rows of 32768 bytes: 256 MiB, well inside size_t on both targets.
    const size_t headerBytes = sizeof(ImageHeader) + 4 * static_cast<size_t>(entries);
    const size_t blockBytes = static_cast<size_t>(height) * static_cast<size_t>(rowBytesFor(width, depth));
    auto* header = static_cast<ImageHeader*>(std::calloc(1, headerBytes));
    // Four spare bytes past the last row, as the picture readers expect.
    auto* pixels = static_cast<uint8_t*>(std::calloc(1, blockBytes + 4));
    if (!header || !pixels) {
        // Half an Image would report a size without pixels: leave it empty instead.
        std::free(header);
        std::free(pixels);
        return false;
    }
    header->headerSize = sizeof(ImageHeader);
    header->width = width;
    header->height = height;
    header->planes = 1;
    header->depth = static_cast<int16_t>(depth);
    header->xResolution = 1600;
    header->yResolution = 1600;
    // Grey ramp from black to white; for 8 bits entry i is (i, i, i, 0).
    uint8_t* palette = reinterpret_cast<uint8_t*>(header) + sizeof(ImageHeader);
    for (int32_t i = 0; i < entries; ++i) {
        const uint8_t grey = static_cast<uint8_t>(i * 255 / (entries - 1));
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = grey;
        palette[4 * i + 3] = 0;
    }
    image.header = header;
    image.pixels = pixels;
    return true;
}

void drawRectOperation(Image& image, const Rect& destination, const Rect& source, DrawingContext context) {
    if (image.header) stretchImage(image, destination, source, context);
}

void drawAtOperation(Image& image, const Rect& destination, DrawingContext context) {
    if (image.header) stretchImage(image, destination, Rect{0, 0, image.width(), image.height()}, context);
}

// One pixel in the neutral form of the resampler: channels c0, c1, c2 (bytes 0, 1, 2
// of a 24- or 32-bit pixel) and alpha.
struct Sample {
    uint8_t c0, c1, c2, alpha;
};

template <int SourceDepth>
inline Sample readSample(const uint8_t* row, int32_t x, const uint8_t* palette) {
    if constexpr (SourceDepth == 8) {
        const uint8_t* entry = palette + 4 * row[x];
        return {entry[0], entry[1], entry[2], 0};
    } else if constexpr (SourceDepth == 16) {
        // Each 5-bit field lands in the top of its byte; the low bits come from its neighbour.
        const uint32_t word = row[2 * x] | (row[2 * x + 1] << 8);
        return {uint8_t(word << 3), uint8_t(word >> 2), uint8_t(word >> 7), 0};
    } else if constexpr (SourceDepth == 24) {
        const uint8_t* p = row + 3 * x;
        return {p[0], p[1], p[2], 0};
    } else {
        const uint8_t* p = row + 4 * x;
        return {p[0], p[1], p[2], p[3]};
    }
}

template <int TargetDepth>
inline void writeSample(uint8_t* row, int32_t x, Sample s) {
    if constexpr (TargetDepth == 16) {
        const uint32_t word = (s.c0 >> 3) | ((s.c1 & 0xF8) << 2) | ((s.c2 & 0xF8) << 7);
        row[2 * x] = uint8_t(word);
        row[2 * x + 1] = uint8_t(word >> 8);
    } else if constexpr (TargetDepth == 24) {
        uint8_t* p = row + 3 * x;
        p[0] = s.c0, p[1] = s.c1, p[2] = s.c2;
    } else {
        uint8_t* p = row + 4 * x;
        p[0] = s.c0, p[1] = s.c1, p[2] = s.c2, p[3] = s.alpha;
    }
}

template <int SourceDepth, int TargetDepth>
void resample(const Image& source, Image& target, uint32_t colour, int32_t border) {
    const int32_t sw = source.width(), sh = source.height();
    const int32_t tw = target.width(), th = target.height();
    const int32_t innerW = tw - 2 * border, innerH = th - 2 * border;
    // An empty inside means every pixel is frame and no scale is ever used.
    const double xScale = innerW > 0 ? double(sw) / double(innerW) : 0.0;
    const double yScale = innerH > 0 ? double(sh) / double(innerH) : 0.0;
    const Sample frame = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour), 0};
    const uint8_t* palette = source.palette();
    for (int32_t y = 0; y < th; ++y) {
        uint8_t* out = target.rowPointer(y);
        if (y < border || y >= th - border) {
            for (int32_t x = 0; x < tw; ++x) writeSample<TargetDepth>(out, x, frame);
            continue;
        }
        const int32_t sy = std::min(int32_t((y - border) * yScale), sh - 1);
        const uint8_t* in = source.rowPointer(sy);
        for (int32_t x = 0; x < tw; ++x) {
            if (x < border || x >= tw - border) {
                writeSample<TargetDepth>(out, x, frame);
            } else {
                const int32_t sx = std::min(int32_t((x - border) * xScale), sw - 1);
                writeSample<TargetDepth>(out, x, readSample<SourceDepth>(in, sx, palette));
            }
        }
    }
}

template <int SourceDepth>
bool resampleInto(const Image& source, Image& target, uint32_t colour, int32_t border) {
    switch (target.depth()) {
    case 16: resample<SourceDepth, 16>(source, target, colour, border); return true;
    case 24: resample<SourceDepth, 24>(source, target, colour, border); return true;
    case 32: resample<SourceDepth, 32>(source, target, colour, border); return true;
    default: return false;  // no palette targets
    }
}

}  // namespace

extern const ImageOperations imageOperations = {
    allocateOperation,
    loadPictureOperation,
    readPictureOperation,
    savePictureOperation,
    writePictureOperation,
    drawRectOperation,
    drawAtOperation,
};

Image::Image(int32_t width, int32_t height, int32_t depth) { allocate(width, height, depth); }

Image::~Image() { release(); }

void Image::release() { freeBlocks(*this); }

int32_t Image::width() const { return header ? header->width : 0; }

int32_t Image::height() const {
    if (!header) return 0;
    return header->height < 0 ? -header->height : header->height;
}

int32_t Image::depth() const { return header ? header->depth : 0; }

int32_t Image::rowBytes() const { return header ? rowBytesFor(width(), depth()) : 0; }

uint8_t* Image::rowPointer(int32_t row) const {
    if (!header || row < 0 || row >= height()) return nullptr;
    return pixels + static_cast<size_t>(row) * static_cast<size_t>(rowBytes());
}

int32_t Image::paletteEntries() const { return header ? paletteEntriesForDepth(depth()) : 0; }

uint8_t* Image::palette() const {
    return paletteEntries() > 0 ? reinterpret_cast<uint8_t*>(header) + sizeof(ImageHeader) : nullptr;
}

void Image::setRow(int32_t row, const uint8_t* source) {
    uint8_t* target = rowPointer(row);
    if (target && source) std::memcpy(target, source, rowBytes());
}

void Image::getRow(int32_t row, uint8_t* target, int32_t limit) const {
    const uint8_t* source = rowPointer(row);
    if (source && target && limit > 0) std::memcpy(target, source, std::min(rowBytes(), limit));
}

bool Image::copyTo(Image* target, bool reallocate) const {
    if (!target || !header) return false;
    if (target == this) return true;
    if (reallocate && !target->allocate(width(), height(), depth())) return false;
    const size_t bytes = static_cast<size_t>(rowBytes()) * static_cast<size_t>(height());
    const size_t room = static_cast<size_t>(target->rowBytes()) * static_cast<size_t>(target->height());
    if (!target->pixels || room < bytes) return false;
    copyFrameBytes(target->pixels, pixels, bytes);
    return true;
}

bool Image::scaleInto(Image* target, uint32_t borderColour, int32_t border) const {
    if (!target || !header || !target->header || border < 0) return false;
    if (target->depth() == depth() && target->height() == height() && target->width() == width() && border == 0)
        return copyTo(target, false);
    // Writing rows that are still to be read would smear the picture.
    if (target == this) return false;
    // A border wider than the target is all frame; the cap keeps 2 x border in range.
    border = std::min(border, maxPictureSide);
    switch (depth()) {
    case 8: return resampleInto<8>(*this, *target, borderColour, border);
    case 16: return resampleInto<16>(*this, *target, borderColour, border);
    case 24: return resampleInto<24>(*this, *target, borderColour, border);
    case 32: return resampleInto<32>(*this, *target, borderColour, border);
    default: return false;
    }
}

bool Image::flipVertical() {
    if (!header) return false;
    const int32_t h = height();
    const int32_t bytes = rowBytes();
    for (int32_t i = 0; i < h / 2; ++i) {
        uint8_t* low = rowPointer(i);
        std::swap_ranges(low, low + bytes, rowPointer(h - 1 - i));
    }
    return true;
}

bool Image::swapRedBlue() {
    // Only 24- and 32-bit pixels hold red and blue in bytes 2 and 0 of their own.
    if (!header || depth() < 24) return false;
    const int32_t w = width(), h = height(), step = depth() / 8;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = rowPointer(y);
        for (int32_t x = 0; x < w; ++x, p += step) std::swap(p[0], p[2]);
    }
    return true;
}

bool Image::setAlpha(uint8_t value) {
    if (!header || depth() != 32) return false;
    const int32_t w = width(), h = height();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = rowPointer(y);
        for (int32_t x = 0; x < w; ++x) p[4 * x + 3] = value;
    }
    return true;
}

bool Image::setBorderAlpha(uint8_t value) {
    if (!header || depth() != 32) return false;
    const int32_t w = width(), h = height();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = rowPointer(y);
        if (y == 0 || y == h - 1) {
            for (int32_t x = 0; x < w; ++x) p[4 * x + 3] = value;
        } else {
            p[3] = value;
            p[4 * (w - 1) + 3] = value;
        }
    }
    return true;
}

void Image::limitToVideoRange() {
    if (!header || depth() < 24) return;
    const int32_t w = width(), h = height(), step = depth() / 8;
    bool outside = false;
    for (int32_t y = 0; y < h && !outside; ++y) {
        const uint8_t* p = rowPointer(y);
        for (int32_t x = 0; x < w && !outside; ++x, p += step)
            for (int c = 0; c < 3; ++c)
                if (p[c] < 18 || p[c] > 234) outside = true;
    }
    if (!outside) return;  // already within video levels
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = rowPointer(y);
        for (int32_t x = 0; x < w; ++x, p += step)
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((86 * p[c] + 1548) / 100);
    }
}

void Image::softenAlpha() {
    if (!header || depth() != 32) return;
    const int32_t w = width(), h = height();
    // In place, first row in memory first: the neighbours above and to the left are
    // already softened when a pixel is reached.
    for (int32_t y = 1; y < h - 1; ++y) {
        const uint8_t* above = rowPointer(y - 1) + 3;
        uint8_t* row = rowPointer(y) + 3;
        const uint8_t* below = rowPointer(y + 1) + 3;
        for (int32_t x = 1; x < w - 1; ++x) {
            const int32_t l = 4 * (x - 1), c = 4 * x, r = 4 * (x + 1);
            if (row[c] == 0) continue;  // transparent stays transparent
            const int32_t sum = above[l] + 2 * above[c] + above[r] + 2 * row[l] + 4 * row[c] + 2 * row[r] +
                                below[l] + 2 * below[c] + below[r];
            row[c] = static_cast<uint8_t>(sum / 16);
        }
    }
}
