// readTarga over any bytes: a usable Image on every path, depths 8 to 32 when read.
#include "fuzz/reader_target.h"
#include "pictures/picture_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::readAndCheck(readTarga, data, size, "picture", {8, 32});
    return 0;
}
