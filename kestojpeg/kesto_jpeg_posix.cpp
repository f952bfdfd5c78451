// KestoJpeg on Linux: libjpeg-turbo behind the three entry points.
// Reads baseline, extended and progressive JPEG files (and whatever else the system's
// libjpeg-turbo accepts), grey, YCbCr, RGB and CMYK. A damaged file makes libjpeg
// call our error routine, which jumps back here so the read returns an error code
// instead of ending the process. Warnings are silent, except that a file ending
// before its picture data does is a failed decode: the system decoder on Windows
// refuses such files too, and both targets must agree.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "kestojpeg/kesto_jpeg.h"
#include "kestojpeg/kesto_output.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool endedEarly;
};

void jumpBack(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void stayQuiet(j_common_ptr) {}
void noteWarning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(info->err)->endedEarly = true;
}

int32_t channelsOf(J_COLOR_SPACE space) {
    if (space == JCS_GRAYSCALE) return 1;
    if (space == JCS_CMYK || space == JCS_YCCK) return 4;
    return 3;
}

// Everything between setjmp and the return lives in `info` and `file`, which are
// set before setjmp, so a jump back leaves nothing half-made on the stack.
int32_t decode(std::FILE* file, JPEG_CORE_PROPERTIES* properties, bool wholeImage) {
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    errors.base.output_message = stayQuiet;
    errors.base.emit_message = noteWarning;
    errors.endedEarly = false;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return wholeImage ? kestoDecodeFailed : kestoNotJpeg;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!wholeImage) {
        properties->JPGWidth = static_cast<int32_t>(info.image_width);
        properties->JPGHeight = static_cast<int32_t>(info.image_height);
        properties->JPGChannels = channelsOf(info.jpeg_color_space);
        jpeg_destroy_decompress(&info);
        return IJL_OK;
    }
    const bool cmyk = channelsOf(info.jpeg_color_space) == 4;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    const int32_t fileWidth = static_cast<int32_t>(info.output_width);
    const int32_t rows = static_cast<int32_t>(info.output_height) < properties->DIBHeight
                             ? static_cast<int32_t>(info.output_height)
                             : properties->DIBHeight;
    const int32_t pixels = fileWidth < properties->DIBWidth ? fileWidth : properties->DIBWidth;
    // One scratch line from libjpeg's own pool, freed with the decoder.
    JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(fileWidth) * (cmyk ? 4 : 3), 1);
    while (static_cast<int32_t>(info.output_scanline) < rows) {
        const int32_t row = static_cast<int32_t>(info.output_scanline);
        if (jpeg_read_scanlines(&info, line, 1) != 1) break;
        if (cmyk) cmykToBgr(line[0], outputRow(properties, row), pixels, info.saw_Adobe_marker);
        else std::memcpy(outputRow(properties, row), line[0], static_cast<size_t>(pixels) * 3);
    }
    // Rows beyond the output are never decoded; destroying the decoder aborts it.
    jpeg_destroy_decompress(&info);
    return errors.endedEarly ? kestoDecodeFailed : IJL_OK;
}

}  // namespace

extern "C" {

int32_t KESTO_CALL ijlInit(JPEG_CORE_PROPERTIES* properties) { return properties ? IJL_OK : kestoBadProperties; }

int32_t KESTO_CALL ijlRead(JPEG_CORE_PROPERTIES* properties, int32_t mode) {
    if (!validProperties(properties)) return kestoBadProperties;
    const bool wholeImage = mode == IJL_JFILE_READWHOLEIMAGE;
    if (!wholeImage && mode != IJL_JFILE_READPARAMS) return kestoBadProperties;
    if (wholeImage && !validOutput(properties)) return kestoBadProperties;
    std::FILE* file = std::fopen(properties->JPGFile, "rb");
    if (!file) return kestoCannotOpen;
    const int32_t result = decode(file, properties, wholeImage);
    std::fclose(file);
    return result;
}

int32_t KESTO_CALL ijlFree(JPEG_CORE_PROPERTIES* properties) { return properties ? IJL_OK : kestoBadProperties; }
}
