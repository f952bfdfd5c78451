// readJpeg over any bytes. The library reads the file by its path, so the bytes are
// also written to a file of this process's own; a picture read is always 24 bits.
#include "fuzz/reader_target.h"
#include "pictures/picture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzing::writeInput("picture.jpg", data, size);
    fuzzing::readAndCheck(readJpeg, data, size, path, {24, 24});
    return 0;
}
