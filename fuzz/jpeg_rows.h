// The output rows the JPEG checks hand the library: sized from the file, or a little
// smaller or larger than it (chosen from the input's length), with 0 to 3 pad bytes
// after each row that the library must leave as they were. Shared by the fuzz target
// and the regression test, so that both ask for the same rows.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kestojpeg/kesto_jpeg.h"

namespace jpegRows {

constexpr uint8_t padMark = 0xA5;

struct Rows {
    int32_t width, height, pad;
    size_t stride() const { return static_cast<size_t>(width) * 3 + static_cast<size_t>(pad); }
    size_t bytes() const { return stride() * static_cast<size_t>(height); }
};

// The rows for a file whose parameters were read, `inputSize` bytes long.
inline Rows forFile(const JPEG_CORE_PROPERTIES& properties, size_t inputSize) {
    Rows rows{properties.JPGWidth, properties.JPGHeight, static_cast<int32_t>(inputSize % 4)};
    if (inputSize % 3 == 1) rows.width = rows.width / 2 + 1, rows.height = rows.height / 2 + 1;
    if (inputSize % 3 == 2) rows.width += 3, rows.height += 2;
    return rows;
}

// Points the properties at `buffer` (rows.bytes() long), every byte set to padMark.
inline void describe(JPEG_CORE_PROPERTIES& properties, const Rows& rows, uint8_t* buffer) {
    for (size_t i = 0; i < rows.bytes(); ++i) buffer[i] = padMark;
    properties.DIBBytes = buffer;
    properties.DIBWidth = rows.width;
    properties.DIBHeight = rows.height;
    properties.DIBPadBytes = rows.pad;
    properties.DIBChannels = 3;
    properties.DIBColor = IJL_BGR;
    properties.JPGColor = properties.JPGChannels == 1 ? IJL_G : IJL_YCBCR;
}

// True when every pad byte after every row is still padMark.
inline bool padsUntouched(const Rows& rows, const uint8_t* buffer) {
    for (int32_t row = 0; row < rows.height; ++row)
        for (int32_t byte = 0; byte < rows.pad; ++byte)
            if (buffer[static_cast<size_t>(row) * rows.stride() + static_cast<size_t>(rows.width) * 3 + byte] != padMark)
                return false;
    return true;
}

}  // namespace jpegRows
