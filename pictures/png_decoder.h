// The system's PNG decoder behind readPng: libpng on Linux, the Windows Imaging
// Component on Windows (platform/<target>/png_decoder.cpp). Both give the same bytes.
#pragma once
#include <cstdint>

#include "engine/image.h"
#include "pictures/png_format.h"

struct DataFile;

// Decodes the whole PNG file into image, which readPng has made a black 32-bit
// picture of the header's size: every pixel as blue, green, red, alpha with its
// samples as stored (no gamma, no colour profile), 16-bit samples by their high byte,
// palette and transparency applied, the top line in the Image's last row. Returns
// pictureRead, or pictureUnreadable for a file the decoder refuses (damaged chunks,
// data that end early) and pictureNoMemory when it runs out of memory; the pixels are
// then whatever was decoded.
int32_t decodePng(Image& image, DataFile& file, const PngHeader& header);
