// savePicture and writePicture: an Image written as an uncompressed BMP (its own
// information header, palette and padded rows, bottom line first) or as a type 2
// Targa (unpadded rows, bottom-left origin). Format 1 is Targa, 2 writes nothing,
// anything else BMP; a name containing ".TGA" or ".tga" always gives Targa.
#include <cstring>
#include <string_view>

#include "pictures/picture_operations.h"
#include "platform/data_file.h"
#include "platform/services.h"

namespace {

enum : int32_t { formatTarga = 1, formatNothing = 2 };

void putLittle(uint8_t* bytes, uint32_t value, int32_t count) {
    for (int32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

int32_t paletteEntriesFor(int32_t depth) {
    switch (depth) {
        case 2: return 4;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

void writeBmp(const Image& image, DataFile& file) {
    const int32_t entries = paletteEntriesFor(image.depth());
    const uint32_t pixelOffset = 54 + 4 * entries;
    const uint32_t pixelBytes = static_cast<uint32_t>(image.height()) * static_cast<uint32_t>(image.rowBytes());
    uint8_t head[14] = {'B', 'M'};
    putLittle(head + 2, pixelBytes + pixelOffset, 4);
    putLittle(head + 10, pixelOffset, 4);
    writeBytes(file, head, sizeof(head));
    writeBytes(file, image.header, static_cast<int32_t>(sizeof(ImageHeader)));
    // The palette follows the header in the same block.
    writeBytes(file, reinterpret_cast<const uint8_t*>(image.header) + sizeof(ImageHeader), 4 * entries);
    writeBytes(file, image.pixels, static_cast<int32_t>(pixelBytes));
}

void writeTarga(const Image& image, DataFile& file) {
    const int32_t depth = image.depth();
    uint8_t head[18] = {};
    head[2] = 2;  // uncompressed true colour
    putLittle(head + 12, static_cast<uint32_t>(image.width()), 2);
    putLittle(head + 14, static_cast<uint32_t>(image.height()), 2);
    head[16] = static_cast<uint8_t>(depth);
    head[17] = static_cast<uint8_t>(depth % 8 + (depth > 24 ? depth - 24 : 0));  // attribute bits
    writeBytes(file, head, sizeof(head));
    const int32_t lineBytes = image.width() * depth / 8;
    for (int32_t row = 0; row < image.height(); ++row) writeBytes(file, image.rowPointer(row), lineBytes);
}

}  // namespace

bool writePictureOperation(Image& image, DataFile& file, int32_t format) {
    if (image.header == nullptr) return false;
    if (format == formatTarga) writeTarga(image, file);
    else if (format != formatNothing) writeBmp(image, file);
    return true;
}

bool savePictureOperation(Image& image, const FileRef& ref, int32_t format) {
    if (image.header == nullptr) return false;
    const std::string_view name(ref.name, strnlen(ref.name, sizeof(ref.name)));
    if (name.find(".TGA") != name.npos || name.find(".tga") != name.npos) format = formatTarga;
    DataFile file;
    if (!openFile(file, ref, openWrite)) {
        showMessage("Error opening graphics file");
        return false;
    }
    image.writePicture(file, format);
    closeFile(file);
    return true;
}
