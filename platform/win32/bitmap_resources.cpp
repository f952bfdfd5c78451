// Bitmap resources on Windows: loaded from the plug-in's module (the program itself
// when no module handle is kept) and read back as one-bit rows in the order the
// resource stores them.
#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "engine/image.h"
#include "platform/bitmap_rows.h"
#include "platform/services.h"

namespace {

struct OneBitInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
};

}  // namespace

bool loadBitmapImage(Image& image, int32_t resourceId) {
    HINSTANCE module = moduleHandle ? static_cast<HINSTANCE>(moduleHandle) : GetModuleHandleA(nullptr);
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(module, MAKEINTRESOURCEA(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return false;
    BITMAP shape;
    if (!GetObjectA(bitmap, sizeof shape, &shape) || !image.allocate(shape.bmWidth, shape.bmHeight, 24)) {
        DeleteObject(bitmap);
        return false;
    }
    const int32_t width = image.width(), height = image.height();
    const int32_t sourceRowBytes = (width + 31) / 32 * 4;
    uint8_t* bits = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(sourceRowBytes) * height));
    OneBitInfo info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    info.header.biHeight = height;  // bottom line first, as the resource stores it
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    HDC context = CreateCompatibleDC(nullptr);
    const bool read = bits && context &&
                      GetDIBits(context, bitmap, 0, height, bits, reinterpret_cast<BITMAPINFO*>(&info),
                                DIB_RGB_COLORS) == height;
    if (context) DeleteDC(context);
    DeleteObject(bitmap);
    if (!read) {
        std::free(bits);
        return false;
    }
    oneBitRowsToImage(image, bits, sourceRowBytes);
    std::free(bits);
    return true;
}
