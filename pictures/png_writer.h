// writePng: an Image as a PNG file, for the command-line tool's frames and decoded
// pictures. 32-bit Images keep their alpha (RGBA, 8 bits a sample); Images of other
// depths are written as RGB through their own colour conversion.
#pragma once
#include "engine/image.h"

struct DataFile;

// Writes the PNG at the file's position; false for an Image without pixels, when
// there is no memory for a conversion, or when a write fails.
bool writePng(const Image& image, DataFile& file);
