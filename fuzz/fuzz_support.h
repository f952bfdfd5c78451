// What every fuzz target shares: a quiet message hook, a private temporary folder,
// in-memory files, and the checks that a picture left behind is still usable.
// A broken promise ends the run through fuzzCheck, which libFuzzer reports as a
// finding with the input that broke it.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/image.h"
#include "platform/data_file.h"
#include "platform/services.h"

#define fuzzCheck(condition)                                                                   \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzzing {

inline void swallowMessage(const char*) {}

// Messages go nowhere: one per input would drown the fuzzer's own report.
inline void quietMessages() { setMessageHook(swallowMessage); }

// A folder of this process's own under the system's temporary folder, ending in "/",
// removed again when the process ends.
inline const std::string& processFolder() {
    static std::string folder;
    if (folder.empty()) {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("trundlewick-fuzz-" + std::to_string(getpid()));
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        folder = path.string() + "/";
        std::atexit([] {
            std::error_code ignoredToo;
            std::filesystem::remove_all(processFolder(), ignoredToo);
        });
    }
    return folder;
}

// Writes the bytes to `name` inside the process folder (folders in the name are made
// too) and returns the full path.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = processFolder() + name;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    fuzzCheck(file != nullptr);
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    return path;
}

// A DataFile over the fuzzer's bytes in memory, opened for reading under `name`.
struct MemoryFile {
    DataFile file;
    uint8_t empty = 0;  // an empty input still needs a buffer to point at
    MemoryFile(const uint8_t* data, size_t size, const char* name) {
        file.file = fileRefFor(name);
        file.stream = fmemopen(size > 0 ? const_cast<uint8_t*>(data) : &empty, size, "rb");
        fuzzCheck(file.stream != nullptr);
    }
    ~MemoryFile() { closeFile(file); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
};

// A picture that a reader left behind is usable: no header at all, or a header whose
// size, depth and row length agree with a pixel block that really holds every row.
__attribute__((no_sanitize("coverage"))) inline void checkUsableImage(const Image& image) {
    if (!image.header) {
        fuzzCheck(image.pixels == nullptr);
        return;
    }
    const ImageHeader& h = *image.header;
    fuzzCheck(h.headerSize == 40);
    fuzzCheck(h.width >= 1 && h.width <= maxPictureSide);
    fuzzCheck(h.height >= 1 && h.height <= maxPictureSide);
    fuzzCheck(h.depth >= 1 && h.depth <= maxImageDepth);
    fuzzCheck(image.pixels != nullptr);
    fuzzCheck(image.rowBytes() == rowBytesFor(h.width, h.depth));
    fuzzCheck(image.rowBytes() % 4 == 0);
    // Touch the last byte of every row: a block shorter than its rows shows here.
    volatile uint8_t sink = 0;
    for (int32_t row = 0; row < h.height; ++row) {
        const uint8_t* p = image.rowPointer(row);
        fuzzCheck(p == image.pixels + static_cast<size_t>(row) * image.rowBytes());
        sink = sink + p[image.rowBytes() - 1];
    }
    (void)sink;
}

// A fresh Image with a header, as every reader expects to be handed.
inline void resetImage(Image& image) { fuzzCheck(image.allocate(16, 16, 8)); }

}  // namespace fuzzing
