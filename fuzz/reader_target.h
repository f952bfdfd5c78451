// The body shared by the picture-reader targets: the fuzzer's bytes as an open file,
// one reader over them, and the promises every reader keeps whatever it was given.
#pragma once
#include <dlfcn.h>

#include <string>

#include "engine/show_engine.h"
#include "fuzz/fuzz_support.h"
#include "pictures/jpeg_library.h"
#include "pictures/picture_operations.h"

namespace fuzzing {

// The JPEG library is loaded once for good: the reader opens and closes it for every
// picture, and a library whose coverage counters came and went would confuse the
// fuzzer. Beside the fuzz target is where the reader looks first.
inline void keepJpegLibraryLoaded() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    fuzzCheck(length > 0);
    path[length] = 0;
    std::string library(path);
    library = library.substr(0, library.rfind('/') + 1) + "libKestoJpeg.so";
    fuzzCheck(dlopen(library.c_str(), RTLD_NOW | RTLD_NODELETE) != nullptr);
    fuzzCheck(jpegLibraryAvailable());
}

inline void setUpReaders() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    quietMessages();
    keepJpegLibraryLoaded();
}

// Depths a reader may leave behind with pictureRead.
struct DepthRange {
    int32_t lowest, highest;
};

// Runs the reader over the bytes, opened under `path`, and checks what must hold:
// a known result, a usable Image on every path, and a real picture when it says so.
template <typename Reader>
int32_t readAndCheck(Reader reader, const uint8_t* data, size_t size, const std::string& path, DepthRange depths) {
    setUpReaders();
    Image image;
    resetImage(image);
    int32_t result;
    {
        MemoryFile in(data, size, path.c_str());
        result = reader(image, in.file);
    }
    // Every reader was handed a header, so "no header" is never the answer.
    fuzzCheck(result >= pictureRead && result <= pictureNoMemory && result != pictureNoHeader);
    checkUsableImage(image);
    if (result == pictureRead) {
        fuzzCheck(image.header != nullptr);
        fuzzCheck(image.depth() >= depths.lowest && image.depth() <= depths.highest);
    }
    return result;
}

// The one engine of the show targets, made once, with picture errors drawn as the
// no-picture sign instead of shown.
inline ShowEngine& fuzzEngine() {
    if (!showEngine) {
        setUpReaders();  // the engine asks for the JPEG library
        showEngine = new ShowEngine();
    }
    showEngine->showPictureErrors = false;
    return *showEngine;
}

}  // namespace fuzzing
