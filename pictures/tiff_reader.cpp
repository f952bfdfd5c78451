// TIFF reader: the first image of an uncompressed file in either byte order, with 8
// bits per sample (or 16 in two-sample pictures, of which the high byte is kept) and
// one to four samples per pixel, in one strip or several. Read: ImageWidth,
// ImageLength, BitsPerSample, Compression, PhotometricInterpretation, StripOffsets,
// SamplesPerPixel, RowsPerStrip, ColorMap, ExtraSamples and whether the picture is
// tiled. A file without BitsPerSample is taken as 8 bits per sample; one without
// SamplesPerPixel as one sample when it is grey or a palette picture, three when it is
// RGB or says nothing of its colours. One sample gives an 8-bit Image whose palette is
// the grey ramp, the ramp reversed for white-is-zero pictures, or the file's colour
// map (high bytes of its 16-bit entries) for palette pictures; two (a level and alpha)
// a 32-bit Image whose colours are the level's entry in that same palette; three and
// four red-green-blue (and a fourth byte). Colours stored multiplied by their alpha
// (associated alpha) are divided by it again.
// Refused as not supported (1): any compression, other sample sizes or sizes that
// differ between samples, tiles, YCbCr pixels. Refused as unreadable (3): sides of 0,
// other sample counts, a BitsPerSample list of no 1 to 4 values or beyond the file, a
// palette picture whose colour map is missing or beyond the file, a directory that
// lies beyond the end of the file or is cut short by it. Rows and strips that the file
// does not hold are not an error: they stay black.
#include "pictures/picture_readers.h"

#include "platform/data_file.h"
#include "platform/utilities.h"

namespace {

constexpr int32_t blockBytes = 4096;
constexpr int32_t entryBytes = 12;

enum : uint32_t {
    tagImageWidth = 256, tagImageLength = 257, tagBitsPerSample = 258, tagCompression = 259,
    tagPhotometric = 262, tagStripOffsets = 273, tagSamplesPerPixel = 277, tagRowsPerStrip = 278,
    tagTileWidth = 322, tagTileByteCounts = 325,  // 322 to 325 describe tiles
    tagColorMap = 320, tagExtraSamples = 338,
};
enum : uint32_t {
    photometricWhiteIsZero = 0, photometricBlackIsZero = 1, photometricRgb = 2, photometricPalette = 3,
    photometricYCbCr = 6,  // subsampled blocks, not rows of pixels
    photometricAbsent = 0xFFFFFFFF,
};
constexpr uint32_t associatedAlpha = 1;  // ExtraSamples: colours premultiplied by alpha
enum : uint32_t { typeShort = 3, typeLong = 4 };

struct TiffLayout {
    uint32_t width = 32;
    uint32_t height = 32;
    uint32_t samples = 3;
    bool samplesListed = false;
    uint32_t photometric = photometricAbsent;
    uint32_t extraSample = 0;
    int64_t colourMapCount = 0;
    int64_t colourMapOffset = 0;
    int64_t rowsPerStrip = 8192;
    int64_t stripCount = 1;
    int64_t stripOffsets = 1;  // without the tag the pixels start at byte 1
    int32_t offsetSize = 2;
    bool tiled = false;
    bool yCbCr = false;
    bool bitsListed = false;  // BitsPerSample present; without it 8 bits are taken
    uint32_t bitsCount = 0;
    uint32_t bitsType = typeShort;
    uint8_t bitsField[4] = {};
    int32_t sampleBytes = 1;  // 2 for 16-bit samples
};

// The size of every sample, in bits: the BitsPerSample list lies in the entry's value
// field when it fits, else at the position that field gives. All its values must be
// the same, and 8; two-sample pictures (a level and alpha) may also have 16, of which
// the high byte is kept.
int32_t checkBitsPerSample(DataFile& file, TiffLayout& layout, bool bigEndian, int64_t size) {
    if (!layout.bitsListed) return pictureRead;
    if (layout.bitsCount < 1 || layout.bitsCount > 4) return pictureUnreadable;
    const int32_t valueSize = layout.bitsType == typeLong ? 4 : 2;
    const int32_t listBytes = valueSize * static_cast<int32_t>(layout.bitsCount);
    uint8_t list[16];
    if (listBytes <= 4) {
        for (int32_t i = 0; i < listBytes; ++i) list[i] = layout.bitsField[i];
    } else {
        const int64_t position = readUnsigned(layout.bitsField, 4, bigEndian);
        if (position + listBytes > size || !seekFile(file, static_cast<int32_t>(position), seekFromStart) ||
            readBytes(file, list, listBytes) != listBytes)
            return pictureUnreadable;
    }
    const uint32_t bits = readUnsigned(list, valueSize, bigEndian);
    if (bits != 8 && !(bits == 16 && layout.samples == 2)) return pictureCompressed;
    for (int32_t i = valueSize; i < listBytes; i += valueSize)
        if (readUnsigned(list + i, valueSize, bigEndian) != bits) return pictureCompressed;
    layout.sampleBytes = static_cast<int32_t>(bits / 8);
    return pictureRead;
}

// Reads the rows of a single strip at `position`, until the first read that yields
// nothing.
void readOneStrip(Image& image, DataFile& file, int64_t position, int64_t size, int32_t rowLength) {
    if (position >= size || !seekFile(file, static_cast<int32_t>(position), seekFromStart)) return;
    for (int32_t row = 0; row < image.height(); ++row)
        if (readBytes(file, image.rowPointer(row), rowLength) < 1) return;
}

// Reads several strips whose positions are listed at layout.stripOffsets. Rows go into
// the Image one after the other; a strip that fails ends early and the next one goes on.
void readStrips(Image& image, DataFile& file, const TiffLayout& layout, bool bigEndian, int64_t size,
                int32_t rowLength) {
    const int64_t height = image.height();
    int32_t stored = 0;
    for (int64_t strip = 0; strip < layout.stripCount; ++strip) {
        if (layout.rowsPerStrip * strip >= height) return;  // no strip after this holds a row
        const int64_t entry = layout.stripOffsets + strip * layout.offsetSize;
        uint8_t bytes[4];
        if (entry + layout.offsetSize > size || !seekFile(file, static_cast<int32_t>(entry), seekFromStart) ||
            readBytes(file, bytes, layout.offsetSize) != layout.offsetSize)
            return;
        const int64_t position = readUnsigned(bytes, layout.offsetSize, bigEndian);
        if (position >= size || !seekFile(file, static_cast<int32_t>(position), seekFromStart)) continue;
        for (int64_t rows = 0; rows < layout.rowsPerStrip && layout.rowsPerStrip * strip + rows < height &&
                               stored < height;
             ++rows) {
            if (readBytes(file, image.rowPointer(stored), rowLength) < 1) break;
            ++stored;
        }
    }
}

// TIFF's own default is one sample; files that say nothing of their colours have
// always been taken as RGB here.
uint32_t defaultSamples(uint32_t photometric) {
    switch (photometric) {
        case photometricWhiteIsZero:
        case photometricBlackIsZero:
        case photometricPalette: return 1;
        default: return 3;
    }
}

// The palette of a one-sample picture, or the colours of a two-sample picture's levels;
// `palette` already holds the grey ramp. A colour map holds three runs (red, green,
// blue) of count / 3 16-bit entries; its high bytes are the colours, and entries
// beyond 256 are not needed by 8-bit samples.
int32_t setPalette(uint8_t* palette, DataFile& file, const TiffLayout& layout, bool bigEndian, int64_t size) {
    if (layout.photometric == photometricWhiteIsZero) {
        for (int32_t i = 0; i < 256; ++i) palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = static_cast<uint8_t>(255 - i);
        return pictureRead;
    }
    if (layout.photometric != photometricPalette) return pictureRead;
    const int64_t run = layout.colourMapCount / 3;
    if (run < 1 || layout.colourMapOffset + 6 * run > size) return pictureUnreadable;
    const int32_t entries = run < 256 ? static_cast<int32_t>(run) : 256;
    for (int32_t colour = 0; colour < 3; ++colour) {
        uint8_t levels[512];
        const int64_t position = layout.colourMapOffset + 2 * run * colour;
        if (!seekFile(file, static_cast<int32_t>(position), seekFromStart) ||
            readBytes(file, levels, 2 * entries) != 2 * entries)
            return pictureUnreadable;
        // Red is the palette's third byte, blue its first.
        for (int32_t i = 0; i < entries; ++i)
            palette[4 * i + 2 - colour] = static_cast<uint8_t>(readUnsigned(levels + 2 * i, 2, bigEndian) >> 8);
    }
    for (int32_t i = entries; i < 256; ++i) palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = 0;
    return pictureRead;
}

// Associated alpha: each colour sample was multiplied by alpha / 255. Dividing it out,
// rounded, gives the straight colours the loader expects; no alpha means black.
void divideByAlpha(Image& image) {
    for (int32_t row = 0; row < image.height(); ++row) {
        uint8_t* pixel = image.rowPointer(row);
        for (int32_t x = 0; x < image.width(); ++x, pixel += 4) {
            const uint32_t alpha = pixel[3];
            for (int32_t c = 0; c < 3; ++c) {
                const uint32_t level = alpha == 0 ? 0 : (pixel[c] * 255u + alpha / 2) / alpha;
                pixel[c] = static_cast<uint8_t>(level > 255 ? 255 : level);
            }
        }
    }
}

// Two samples (a level, or a palette index, and alpha) become blue, green, red and
// alpha, the level's colour taken from `palette`. Each row was read into the start of
// its Image row: 16-bit samples fill it, 8-bit ones its first half, so the pixels are
// spread from the last one back and none is overwritten before it is taken.
void spreadLevelAndAlpha(Image& image, const uint8_t* palette, int32_t sampleBytes, bool bigEndian) {
    const int32_t high = sampleBytes == 2 && !bigEndian ? 1 : 0;  // the byte kept of a sample
    for (int32_t row = 0; row < image.height(); ++row) {
        uint8_t* pixels = image.rowPointer(row);
        for (int32_t x = image.width() - 1; x >= 0; --x) {
            const uint8_t* samples = pixels + 2 * sampleBytes * x;
            const uint8_t* colour = palette + 4 * samples[high];
            const uint8_t alpha = samples[sampleBytes + high];
            uint8_t* pixel = pixels + 4 * x;
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = alpha;
        }
    }
}

}  // namespace

int32_t readTiff(Image& image, DataFile& file) {
    if (image.header == nullptr) return pictureNoHeader;
    const int64_t size = fileSize(file);
    uint8_t block[blockBytes] = {};
    if (size < 8 || !seekFile(file, 0, seekFromStart)) return pictureUnreadable;
    const int32_t got = readBytes(file, block, blockBytes);
    if (got < 8) return pictureUnreadable;

    bool bigEndian;
    if (block[0] == 'I' && block[2] == 42) bigEndian = false;
    else if (block[0] == 'M' && block[3] == 42) bigEndian = true;
    else return pictureUnreadable;
    auto number = [bigEndian](const uint8_t* bytes, int32_t count) { return readUnsigned(bytes, count, bigEndian); };

    // The first image file directory: a 16-bit entry count and 12-byte entries. It is
    // taken from the first block when it lies wholly inside, else read from its place.
    const int64_t ifdOffset = number(block + 4, 4);
    if (ifdOffset + 2 > size) return pictureUnreadable;
    const bool inBlock = ifdOffset + 2 <= got;
    const uint8_t* ifd = inBlock ? block + ifdOffset : block;
    int64_t available = inBlock ? got - ifdOffset : 0;
    if (!inBlock || available < 2 + entryBytes * static_cast<int64_t>(number(ifd, 2))) {
        if (!seekFile(file, static_cast<int32_t>(ifdOffset), seekFromStart)) return pictureUnreadable;
        ifd = block;
        available = readBytes(file, block, blockBytes);
        if (available < 2) return pictureUnreadable;
    }
    const int64_t entryCount = number(ifd, 2);
    if (ifdOffset + 2 + entryBytes * entryCount > size) return pictureUnreadable;  // cut short by the file's end

    TiffLayout layout;
    for (int64_t i = 0; i < entryCount && 2 + entryBytes * (i + 1) <= available; ++i) {
        const uint8_t* entry = ifd + 2 + entryBytes * i;
        const uint32_t tag = number(entry, 2);
        const uint32_t type = number(entry + 2, 2);
        const uint32_t value = type == typeLong ? number(entry + 8, 4) : number(entry + 8, 2);
        switch (tag) {
            case tagImageWidth:
                layout.width = value;
                if (value > maxPictureSide) return pictureTooLarge;
                break;
            case tagImageLength:
                layout.height = value;
                if (value > maxPictureSide) return pictureTooLarge;
                break;
            case tagCompression:
                if (value != 1) return pictureCompressed;
                break;
            case tagStripOffsets:
                layout.stripCount = number(entry + 4, 4);
                layout.stripOffsets = layout.stripCount == 1 ? value : number(entry + 8, 4);
                layout.offsetSize = type == typeShort ? 2 : 4;
                break;
            case tagBitsPerSample:
                layout.bitsListed = true;
                layout.bitsCount = number(entry + 4, 4);
                layout.bitsType = type;
                for (int32_t b = 0; b < 4; ++b) layout.bitsField[b] = entry[8 + b];
                break;
            case tagPhotometric:
                layout.photometric = value;
                layout.yCbCr = value == photometricYCbCr;
                break;
            case tagSamplesPerPixel:
                layout.samples = value;
                layout.samplesListed = true;
                break;
            case tagColorMap:
                layout.colourMapCount = number(entry + 4, 4);
                layout.colourMapOffset = number(entry + 8, 4);
                break;
            case tagExtraSamples: layout.extraSample = value; break;
            case tagRowsPerStrip: layout.rowsPerStrip = value; break;
            default:
                if (tag >= tagTileWidth && tag <= tagTileByteCounts) layout.tiled = true;
                break;
        }
    }
    if (layout.width == 0 || layout.height == 0) return pictureUnreadable;
    if (!layout.samplesListed) layout.samples = defaultSamples(layout.photometric);
    // Beyond four samples the depth would not fit the Image's formats (nor its header).
    if (layout.samples < 1 || layout.samples > 4) return pictureUnreadable;
    if (layout.tiled || layout.yCbCr) return pictureCompressed;
    const int32_t bits = checkBitsPerSample(file, layout, bigEndian, size);
    if (bits != pictureRead) return bits;
    // Two samples are spread to 32 bits with alpha once read.
    const int32_t bitsPerPixel = layout.samples == 2 ? 32 : static_cast<int32_t>(layout.samples) * 8;
    if (!allocatePicture(image, static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height), bitsPerPixel))
        return pictureNoMemory;

    const int32_t rowLength = static_cast<int32_t>(layout.samples) * layout.sampleBytes * static_cast<int32_t>(layout.width);
    if (layout.stripCount == 1) readOneStrip(image, file, layout.stripOffsets, size, rowLength);
    else readStrips(image, file, layout, bigEndian, size, rowLength);

    if (layout.samples == 1) {
        const int32_t palette = setPalette(image.palette(), file, layout, bigEndian, size);
        if (palette != pictureRead) return palette;
    }
    if (layout.samples == 2) {
        uint8_t levels[4 * 256];
        for (int32_t i = 0; i < 256; ++i) levels[4 * i] = levels[4 * i + 1] = levels[4 * i + 2] = static_cast<uint8_t>(i);
        const int32_t palette = setPalette(levels, file, layout, bigEndian, size);
        if (palette != pictureRead) return palette;
        spreadLevelAndAlpha(image, levels, layout.sampleBytes, bigEndian);
    }
    // Palette colours are straight whatever ExtraSamples says; an index has no alpha
    // to be multiplied by.
    const bool straightColours = layout.samples == 2 && layout.photometric == photometricPalette;
    if ((layout.samples == 4 || layout.samples == 2) && layout.extraSample == associatedAlpha && !straightColours)
        divideByAlpha(image);
    if (layout.samples >= 3) image.swapRedBlue();
    image.flipVertical();  // TIFF stores the top line first
    return pictureRead;
}
