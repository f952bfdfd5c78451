// Photoshop reader: the merged image of a version 1 document in bitmap, greyscale,
// indexed or RGB mode, raw or run-length (PackBits) compressed, with 1, 8 or 16 bits
// per sample (only the most significant byte of a sample is used). One to three channels
// give a 24-bit Image, four or more a 32-bit one whose fourth channel is alpha;
// channels after the fourth are not read. Greyscale and indexed documents take their
// colour from channel 0 alone (further channels hold alpha or spot colours); bitmap
// documents load as black pictures of their size. Refused as not supported (1): the
// large-document version 2, whose section lengths are 64 bits, 32-bit (floating-point)
// samples, and compression methods other than raw and run-length. Refused as
// unreadable (3): other versions, other colour modes, other sample sizes, no channels,
// sides of 0, sections that run past the end of the file, and image data that the
// file does not hold in full. Sides above 8192 give 2.
#include "pictures/picture_readers.h"

#include <cstring>
#include <memory>
#include <new>

#include "platform/data_file.h"

namespace {

constexpr int32_t headerBytes = 30;     // the 26-byte header and the colour-mode data length
constexpr int32_t colourTableBytes = 1536;
constexpr int32_t usedChannels = 4;

enum : uint32_t { modeBitmap = 0, modeGreyscale = 1, modeIndexed = 2, modeRgb = 3 };
enum : uint32_t { versionDocument = 1, versionLargeDocument = 2 };
enum : uint32_t { compressionRaw = 0, compressionRunLength = 1 };

uint32_t field(const uint8_t* bytes, int32_t count) { return fieldAt(bytes, 0, count, true); }

// The open file with its real size: every position is checked before it is used.
struct Source {
    DataFile& file;
    int64_t size;
    int64_t position;

    bool read(void* buffer, int64_t count) {
        if (count < 0 || count > size - position) return false;
        if (readBytes(file, buffer, static_cast<int32_t>(count)) != count) return false;
        position += count;
        return true;
    }
    bool skip(int64_t count) {
        if (count < 0 || count > size - position) return false;
        position += count;
        return seekFile(file, static_cast<int32_t>(position), seekFromStart);
    }
    // A 32-bit section length followed by its data, skipped when the length is positive.
    bool skipSection() {
        uint8_t length[4];
        if (!read(length, 4)) return false;
        const int32_t count = static_cast<int32_t>(field(length, 4));
        return count <= 0 || skip(count);
    }
};

template <typename T>
T* allocateArray(std::unique_ptr<T[]>& holder, int64_t count) {
    holder.reset(new (std::nothrow) T[static_cast<size_t>(count > 0 ? count : 1)]());
    return holder.get();
}

}  // namespace

int32_t readPhotoshop(Image& image, DataFile& file) {
    if (image.header == nullptr) return pictureNoHeader;
    Source source{file, fileSize(file), 0};
    uint8_t head[headerBytes];
    if (!readFileStart(file, head, headerBytes)) return pictureUnreadable;
    source.position = headerBytes;

    const uint32_t version = field(head + 4, 2);
    const int32_t channels = static_cast<int32_t>(field(head + 12, 2));
    const uint32_t height = field(head + 14, 4);
    const uint32_t width = field(head + 18, 4);
    const int32_t sampleBits = static_cast<int32_t>(field(head + 22, 2));
    const uint32_t mode = field(head + 24, 2);
    const int64_t colourDataLength = field(head + 26, 4);
    if (version == versionLargeDocument) return pictureCompressed;
    if (version != versionDocument) return pictureUnreadable;
    if (mode > modeRgb) return pictureUnreadable;
    if (height > maxPictureSide || width > maxPictureSide) return pictureTooLarge;
    if (height == 0 || width == 0 || channels == 0) return pictureUnreadable;
    if (sampleBits == 32) return pictureCompressed;  // floating point: the top byte is no level
    if (sampleBits != 1 && sampleBits != 8 && sampleBits != 16) return pictureUnreadable;

    // The colour table of an indexed document: 256 red, 256 green, 256 blue values.
    uint8_t colourTable[colourTableBytes] = {};
    const int64_t kept = colourDataLength < colourTableBytes ? colourDataLength : colourTableBytes;
    if (!source.read(colourTable, kept) || !source.skip(colourDataLength - kept)) return pictureUnreadable;
    uint8_t compressionField[2];
    if (!source.skipSection() || !source.skipSection() || !source.read(compressionField, 2)) return pictureUnreadable;
    const uint32_t compression = field(compressionField, 2);
    if (compression != compressionRaw && compression != compressionRunLength) return pictureCompressed;
    const bool compressed = compression == compressionRunLength;

    int32_t depth = channels * 8;
    if (depth < 24) depth = 24;
    if (depth > 32) depth = 32;
    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    if (!allocatePicture(image, w, h, depth)) return pictureNoMemory;
    const int32_t sampleBytes = sampleBits / 8;  // 0 for bitmap documents
    const int32_t pixelBytes = depth / 8;
    const int32_t channelsRead = channels < usedChannels ? channels : usedChannels;

    // Run-length data begin with a 16-bit byte count per row per channel.
    std::unique_ptr<uint16_t[]> countHolder;
    std::unique_ptr<uint8_t[]> rowHolder;
    uint16_t* rowCounts = nullptr;
    uint8_t* rowBuffer = nullptr;
    const int32_t rowLength = w * sampleBytes;
    if (compressed) {
        const int64_t tableBytes = 2 * static_cast<int64_t>(channels) * h;
        if (tableBytes > source.size - source.position) return pictureUnreadable;
        const int64_t keptCounts = static_cast<int64_t>(channelsRead) * h;
        rowCounts = allocateArray(countHolder, keptCounts);
        rowBuffer = allocateArray(rowHolder, static_cast<int64_t>(rowLength) + 8);
        if (rowCounts == nullptr || rowBuffer == nullptr) return pictureNoMemory;
        uint8_t pair[2];
        for (int64_t i = 0; i < keptCounts; ++i) {
            if (!source.read(pair, 2)) return pictureUnreadable;
            rowCounts[i] = static_cast<uint16_t>(field(pair, 2));
        }
        if (!source.skip(tableBytes - 2 * keptCounts)) return pictureUnreadable;
    }

    // One channel's data at a time. Packed rows can be longer than raw ones (a 1-pixel
    // row takes 2 bytes), so the buffer holds the largest channel read, but never more
    // than the file can still hold.
    int64_t channelBytes = static_cast<int64_t>(h) * 3 * w * sampleBytes / 2;
    for (int32_t c = 0; compressed && c < channelsRead; ++c) {
        int64_t packedBytes = 0;
        for (int32_t r = 0; r < h; ++r) packedBytes += rowCounts[static_cast<int64_t>(c) * h + r];
        if (packedBytes > channelBytes) channelBytes = packedBytes;
    }
    if (channelBytes > source.size - source.position) channelBytes = source.size - source.position;
    std::unique_ptr<uint8_t[]> channelHolder;
    uint8_t* channel = allocateArray(channelHolder, channelBytes);
    if (channel == nullptr) return pictureNoMemory;

    for (int32_t c = 0; c < channelsRead; ++c) {
        int64_t dataSize = static_cast<int64_t>(w) * h * sampleBytes;
        if (compressed) {
            dataSize = 0;
            for (int32_t r = 0; r < h; ++r) dataSize += rowCounts[static_cast<int64_t>(c) * h + r];
        }
        const int64_t held = dataSize < channelBytes ? dataSize : channelBytes;
        if (!source.read(channel, held) || !source.skip(dataSize - held)) return pictureUnreadable;

        // Colour comes from channel 0 alone in greyscale and indexed documents, and
        // there is nothing to take from 1-bit samples.
        const bool stored = sampleBytes > 0 && mode != modeBitmap && (mode == modeRgb || c == 0);
        if (!stored) continue;
        int64_t packed = 0;
        for (int32_t r = 0; r < h; ++r) {
            const uint8_t* samples = channel + static_cast<int64_t>(r) * rowLength;
            if (compressed) {
                const int64_t count = rowCounts[static_cast<int64_t>(c) * h + r];
                const int64_t left = held - packed > 0 ? held - packed : 0;
                std::memset(rowBuffer, 0, static_cast<size_t>(rowLength) + 8);
                unpackBits(rowBuffer, channel + (packed < held ? packed : held),
                           static_cast<int32_t>(count < left ? count : left), rowLength);
                packed += count;
                samples = rowBuffer;
            }
            uint8_t* pixel = image.rowPointer(h - 1 - r);  // the top line goes last
            for (int32_t x = 0; x < w; ++x, pixel += pixelBytes) {
                const uint8_t v = samples[x * sampleBytes];  // a sample's most significant byte
                switch (mode) {
                    case modeGreyscale: pixel[0] = pixel[1] = pixel[2] = v; break;
                    case modeIndexed:
                        pixel[0] = colourTable[512 + v];
                        pixel[1] = colourTable[256 + v];
                        pixel[2] = colourTable[v];
                        break;
                    default: pixel[c == 3 ? 3 : 2 - c] = v; break;  // red, green, blue, alpha
                }
            }
        }
    }
    return pictureRead;
}
