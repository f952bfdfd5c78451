// Checks shared by both decoders: what a caller's output description must hold
// before a single byte is written, and where each output row starts.
#pragma once
#include <cstddef>
#include <cstdint>

#include "kestojpeg/kesto_jpeg.h"

inline bool validProperties(const JPEG_CORE_PROPERTIES* properties) {
    return properties && properties->JPGFile && properties->JPGFile[0];
}

inline bool validOutput(const JPEG_CORE_PROPERTIES* properties) {
    return properties->DIBBytes && properties->DIBWidth > 0 && properties->DIBHeight > 0 &&
           properties->DIBPadBytes >= 0 && properties->DIBChannels == 3 && properties->DIBColor == IJL_BGR &&
           properties->DIBWidth <= (INT32_MAX - properties->DIBPadBytes) / 3;
}

// Bytes from one output row to the next.
inline size_t outputStride(const JPEG_CORE_PROPERTIES* properties) {
    return static_cast<size_t>(properties->DIBWidth) * 3 + static_cast<size_t>(properties->DIBPadBytes);
}

inline uint8_t* outputRow(const JPEG_CORE_PROPERTIES* properties, int32_t row) {
    return properties->DIBBytes + static_cast<size_t>(row) * outputStride(properties);
}

// CMYK files with an APP14 colour segment store the inks inverted; plain ones store them as they are.
inline void cmykToBgr(const uint8_t* cmyk, uint8_t* bgr, int32_t pixels, bool inverted) {
    for (int32_t x = 0; x < pixels; x++, cmyk += 4, bgr += 3) {
        const uint32_t c = inverted ? cmyk[0] : 255u - cmyk[0];
        const uint32_t m = inverted ? cmyk[1] : 255u - cmyk[1];
        const uint32_t y = inverted ? cmyk[2] : 255u - cmyk[2];
        const uint32_t k = inverted ? cmyk[3] : 255u - cmyk[3];
        bgr[0] = static_cast<uint8_t>((y * k + 127) / 255);
        bgr[1] = static_cast<uint8_t>((m * k + 127) / 255);
        bgr[2] = static_cast<uint8_t>((c * k + 127) / 255);
    }
}
