// readPng over any bytes: the shared header checks and the system decoder behind
// them; a usable Image on every path, 32 bits when read. The same bytes also go
// through the sample conversion the Windows decoder uses, in a layout they choose.
#include "fuzz/reader_target.h"
#include "pictures/picture_readers.h"
#include "pictures/png_samples.h"

#include <vector>

namespace {

void convertAnyRow(const uint8_t* data, size_t size) {
    if (size < 3) return;
    static const int32_t depths[] = {1, 2, 4, 8, 16};
    PngRowLayout layout;
    layout.order = static_cast<PngSampleOrder>(data[0] % 7);
    layout.bits = depths[data[1] % 5];
    layout.littleEndian16 = (data[1] & 0x80) != 0;
    if (layout.order != PngSampleOrder::grey && layout.order != PngSampleOrder::indexed && layout.bits < 8)
        layout.bits = 8;
    if (layout.order == PngSampleOrder::indexed && layout.bits == 16) layout.bits = 8;
    uint8_t palette[4 * 256] = {};
    layout.palette = palette;
    layout.paletteEntries = data[2];
    const uint8_t* row = data + 3;
    const size_t rowSize = size - 3;
    int32_t width = 0;
    while (width < 4096 && pngRowBytes(layout, width + 1) <= static_cast<int64_t>(rowSize)) ++width;
    std::vector<uint8_t> out(4 * static_cast<size_t>(width) + 1);
    convertPngRow(layout, row, out.data(), width);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::readAndCheck(readPng, data, size, "picture.png", {32, 32});
    convertAnyRow(data, size);
    return 0;
}
