// JPEG pictures, decoded by the run-time JPEG library straight into a 24-bit Image.
// Reads whatever the library reads (baseline and progressive, grey and colour);
// refuses pictures above 8192 pixels on a side before any pixel memory is taken.
// The library opens the file by its path, so the open DataFile is not read. The
// library is told the Image's real row layout and never writes beyond it, whatever
// the file claims. A decoding failure halfway (a damaged or cut-off file) is
// reported as an unreadable picture rather than shown half black.
#include <cstring>

#include "kestojpeg/kesto_jpeg.h"
#include "pictures/jpeg_library.h"
#include "pictures/picture_readers.h"
#include "platform/data_file.h"

int32_t readJpeg(Image& image, DataFile& file) {
    if (!jpegLibraryAvailable()) return pictureUnreadable;
    JPEG_CORE_PROPERTIES properties;
    std::memset(&properties, 0, sizeof properties);
    if (jpegInitialise(properties) != IJL_OK) {
        jpegRelease(properties);
        return pictureCompressed;
    }
    properties.JPGFile = file.file.name;
    if (jpegRead(properties, IJL_JFILE_READPARAMS) != IJL_OK) {
        jpegRelease(properties);
        return pictureUnreadable;
    }
    if (properties.JPGHeight > maxPictureSide || properties.JPGWidth > maxPictureSide) {
        jpegRelease(properties);
        return pictureTooLarge;
    }
    // A size the library could not read is no picture.
    if (properties.JPGHeight < 1 || properties.JPGWidth < 1) {
        jpegRelease(properties);
        return pictureUnreadable;
    }
    if (!image.allocate(properties.JPGWidth, properties.JPGHeight, 24)) {
        jpegRelease(properties);
        return pictureNoMemory;
    }
    properties.DIBWidth = image.width();
    properties.DIBHeight = image.height();
    properties.DIBBytes = image.pixels;
    properties.DIBColor = IJL_BGR;
    properties.DIBChannels = 3;
    properties.DIBPadBytes = image.rowBytes() - 3 * image.width();
    properties.JPGColor = properties.JPGChannels == 1 ? IJL_G : IJL_YCBCR;
    const int32_t decoded = jpegRead(properties, IJL_JFILE_READWHOLEIMAGE);
    jpegRelease(properties);
    if (decoded != IJL_OK) return pictureUnreadable;
    image.flipVertical();
    return pictureRead;
}
