// Bitmap resources on Linux: compiled into the program, one-bit rows bottom line
// first as a bitmap file stores them. Only the no-picture sign (133) is here.
#include "engine/image.h"
#include "platform/bitmap_rows.h"
#include "platform/services.h"

namespace {

#include "platform/posix/no_picture_bitmap.inc"

struct BitmapResource {
    int32_t id;
    int32_t width;
    int32_t height;
    const uint8_t* bits;  // ((width + 31) / 32) x 4 bytes per row
};

const BitmapResource bitmapResources[] = {
    {133, noPictureWidth, noPictureHeight, noPictureBits},
};

}  // namespace

bool loadBitmapImage(Image& image, int32_t resourceId) {
    const BitmapResource* found = nullptr;
    for (const BitmapResource& resource : bitmapResources)
        if (resource.id == resourceId) found = &resource;
    if (!found || !image.allocate(found->width, found->height, 24)) return false;
    oneBitRowsToImage(image, found->bits, (found->width + 31) / 32 * 4);
    return true;
}
