// readPicture: picks the reader for an open file from its first bytes. The tests run
// in a fixed order and the first that matches decides: the PNG signature (89 50 4E 47
// 0D 0A 1A 0A) PNG, "8BPS" or "SPB8" Photoshop,
// "II" or "MM" TIFF, "BM" or "MB" BMP, "JFIF" at byte 6 JPEG, a path that contains
// ".jp" or ".JP" anywhere (folders included) JPEG, and anything else Targa, which has
// no signature. The reader's result is returned unchanged; each reader positions the
// file itself.
#include <cstring>
#include <string_view>

#include "pictures/picture_readers.h"
#include "pictures/png_format.h"
#include "platform/data_file.h"

namespace {

constexpr int32_t signatureBytes = 14;

bool starts(const uint8_t* bytes, const char* text) {
    return std::memcmp(bytes, text, std::strlen(text)) == 0;
}

}  // namespace

bool readFileStart(DataFile& file, uint8_t* head, int32_t count) {
    return fileSize(file) >= count && seekFile(file, 0, seekFromStart) && readBytes(file, head, count) == count;
}

bool allocatePicture(Image& image, int32_t width, int32_t height, int32_t depth) {
    if (!image.allocate(width, height, depth)) return false;
    std::memset(image.pixels, 0, static_cast<size_t>(image.rowBytes()) * static_cast<size_t>(image.height()));
    uint8_t* palette = image.palette();
    for (int32_t i = 0; palette != nullptr && i < image.paletteEntries(); ++i) {
        uint8_t* entry = palette + 4 * i;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
        entry[3] = 0;
    }
    return true;
}

int32_t readPictureOperation(Image& image, DataFile& file) {
    uint8_t bytes[signatureBytes] = {};  // what a short file lacks stays zero
    readBytes(file, bytes, signatureBytes);
    if (std::memcmp(bytes, pngSignature, pngSignatureBytes) == 0) return readPng(image, file);
    if (starts(bytes, "8BPS") || starts(bytes, "SPB8")) return readPhotoshop(image, file);
    if (starts(bytes, "II") || starts(bytes, "MM")) return readTiff(image, file);
    if (starts(bytes, "BM") || starts(bytes, "MB")) return readBmp(image, file);
    if (std::memcmp(bytes + 6, "JFIF", 4) == 0) return readJpeg(image, file);
    const std::string_view path(file.file.name, strnlen(file.file.name, sizeof(file.file.name)));
    if (path.find(".jp") != path.npos || path.find(".JP") != path.npos) return readJpeg(image, file);
    return readTarga(image, file);
}
