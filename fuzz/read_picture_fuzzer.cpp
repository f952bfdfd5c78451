// readPicture over any bytes, so that the dispatch and every reader are reached. The
// first byte picks the file's name: with ".jp" or ".JP" in it (in the folder too) a
// file without a signature goes to the JPEG reader, without them to the Targa reader.
// The bytes are also written under that name, for the JPEG library reads by path.
#include "fuzz/reader_target.h"

namespace {

const char* const names[] = {
    "picture.tga",
    "picture.jpg",
    "shots.JPG/picture.tga",
    "picture",
};

int32_t readPicture(Image& image, DataFile& file) { return image.readPicture(file); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* name = names[size > 0 ? data[0] % 4 : 0];
    const std::string path = fuzzing::writeInput(name, data, size);
    fuzzing::readAndCheck(readPicture, data, size, path, {8, 32});
    return 0;
}
