// readPhotoshop over any bytes: a usable Image on every path, depths 24 to 32 when read.
#include "fuzz/reader_target.h"
#include "pictures/picture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::readAndCheck(readPhotoshop, data, size, "picture", {24, 32});
    return 0;
}
