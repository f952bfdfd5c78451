// The stretch-copy over the system's device-independent bitmap blit. The Image's
// header and palette are laid out exactly as the system's bitmap information, so the
// pixels are drawn without conversion.
#include "platform/stretch_image.h"

#include <windows.h>

#include <cstdlib>

namespace {

// The system reads as many palette entries as the depth can index; only these depths
// have a palette of that length (or none needed) and rows as the Image lays them out.
bool drawableDepth(int32_t depth) {
    switch (depth) {
    case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

}  // namespace

void stretchImage(const Image& image, const Rect& destination, const Rect& source, DrawingContext context) {
    if (!image.header || !image.pixels || !context || !drawableDepth(image.depth())) return;
    HDC dc = static_cast<HDC>(context);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, destination.left, destination.top, destination.right - destination.left,
                  std::abs(destination.bottom - destination.top), source.left, source.top,
                  source.right - source.left, std::abs(source.bottom - source.top), image.pixels,
                  reinterpret_cast<const BITMAPINFO*>(image.header), DIB_RGB_COLORS, SRCCOPY);
}
