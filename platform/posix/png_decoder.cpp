// PNG decoding on Linux: libpng, reading through the open DataFile. libpng's own
// transformations give blue, green, red, alpha: palette and transparency expanded,
// grey below 8 bits scaled up, 16-bit samples cut to their high byte, grey spread to
// three samples, opaque alpha added where the file has none. No gamma is applied.
// Interlaced pictures are combined by libpng in the Image's own rows.
#include <png.h>

#include <csetjmp>

#include "pictures/picture_readers.h"
#include "pictures/png_decoder.h"
#include "platform/data_file.h"

namespace {

// Text and other chunks that libpng keeps in memory may take at most this much.
constexpr png_alloc_size_t chunkLimit = 8 * 1024 * 1024;

void readData(png_structp png, png_bytep data, size_t length) {
    DataFile* file = static_cast<DataFile*>(png_get_io_ptr(png));
    if (length > 0x7FFFFFFF || readBytes(*file, data, static_cast<int32_t>(length)) != static_cast<int32_t>(length))
        png_error(png, "the file ends early");
}

// Errors end the decoding through libpng's jump, without a word on the standard
// error; warnings are of no use to anyone.
void stopDecoding(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// Everything between the jump's setting and a jump holds nothing that needs undoing:
// the caller destroys libpng's structures.
int32_t decodeRows(png_structp png, png_infop info, Image& image, DataFile& file, const PngHeader& header) {
    if (setjmp(png_jmpbuf(png))) return pictureUnreadable;
    png_set_user_limits(png, maxPictureSide, maxPictureSide);
    png_set_chunk_malloc_max(png, chunkLimit);
    png_set_read_fn(png, &file, readData);
    png_read_info(png, info);
    if (png_get_image_width(png, info) != header.width || png_get_image_height(png, info) != header.height)
        return pictureUnreadable;
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    const int32_t passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int32_t height = image.height();
    if (png_get_rowbytes(png, info) != 4 * static_cast<size_t>(image.width())) return pictureUnreadable;
    for (int32_t pass = 0; pass < passes; ++pass)
        for (int32_t y = 0; y < height; ++y) png_read_row(png, image.rowPointer(height - 1 - y), nullptr);
    png_read_end(png, nullptr);
    return pictureRead;
}

}  // namespace

int32_t decodePng(Image& image, DataFile& file, const PngHeader& header) {
    if (!seekFile(file, 0, seekFromStart)) return pictureUnreadable;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stopDecoding, quietWarning);
    if (!png) return pictureNoMemory;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return pictureNoMemory;
    }
    const int32_t result = decodeRows(png, info, image, file, header);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
