// The JPEG library's own decode path, ijlInit, ijlRead and ijlFree, over any bytes.
// The output rows are sized from the file, or a little smaller or larger than it
// (chosen from the input's length), with pad bytes after each row: the library must
// write inside the rows alone, whatever the file claims, and leave the pads alone.
#include "fuzz/fuzz_support.h"
#include "fuzz/jpeg_rows.h"
#include "kestojpeg/kesto_jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::writeInput("picture.jpg", data, size);
    JPEG_CORE_PROPERTIES properties;
    std::memset(&properties, 0, sizeof properties);
    fuzzCheck(ijlInit(&properties) == IJL_OK);
    properties.JPGFile = path.c_str();
    const int32_t params = ijlRead(&properties, IJL_JFILE_READPARAMS);
    fuzzCheck(params == IJL_OK || params == kestoNotJpeg);
    if (params == IJL_OK) {
        fuzzCheck(properties.JPGWidth > 0 && properties.JPGHeight > 0);
        fuzzCheck(properties.JPGChannels == 1 || properties.JPGChannels == 3 || properties.JPGChannels == 4);
    }
    // The plug-in never asks for more than 8192 on a side.
    if (params == IJL_OK && properties.JPGWidth <= maxPictureSide && properties.JPGHeight <= maxPictureSide) {
        const jpegRows::Rows rows = jpegRows::forFile(properties, size);
        // Exactly the rows and their pads: a write beyond them is caught at once. Rows
        // too large for the run's allocation limit are not asked for, as the plug-in
        // asks only for rows it could allocate.
        uint8_t* buffer = static_cast<uint8_t*>(std::malloc(rows.bytes()));
        if (!buffer) {
            fuzzCheck(ijlFree(&properties) == IJL_OK);
            return 0;
        }
        jpegRows::describe(properties, rows, buffer);
        const int32_t whole = ijlRead(&properties, IJL_JFILE_READWHOLEIMAGE);
        fuzzCheck(whole == IJL_OK || whole == kestoDecodeFailed);
        fuzzCheck(jpegRows::padsUntouched(rows, buffer));
        std::free(buffer);
    }
    fuzzCheck(ijlFree(&properties) == IJL_OK);
    return 0;
}
