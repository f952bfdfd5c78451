// Run-time loading of the JPEG library. One module reference for the whole program:
// initialising sets it, releasing clears it. Windows finds "KestoJpeg.dll" on the
// system's search path, which starts with the program's own folder; Linux looks for
// "libKestoJpeg.so" beside the running program first, then on dlopen's usual path.
#include "pictures/jpeg_library.h"

#include <cstring>

#include "kestojpeg/kesto_jpeg.h"
#include "platform/services.h"
#include "platform/utilities.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* usualLibraryName = "KestoJpeg.dll";
#else
constexpr const char* usualLibraryName = "libKestoJpeg.so";
#endif

struct JpegLibraryState {
    void* module = nullptr;
    char fileName[256] = {};
};
JpegLibraryState jpegLibrary;

const char* libraryName() { return jpegLibrary.fileName[0] ? jpegLibrary.fileName : usualLibraryName; }

void* openLibrary() {
#if !defined(_WIN32)
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = 0;
        char* lastSlash = std::strrchr(path, '/');
        const size_t nameLength = std::strlen(libraryName());
        if (lastSlash && static_cast<size_t>(lastSlash + 1 - path) + nameLength < sizeof path) {
            std::memcpy(lastSlash + 1, libraryName(), nameLength + 1);
            if (void* module = loadLibrary(path)) return module;
        }
    }
#endif
    return loadLibrary(libraryName());
}

void closeLibrary() {
    if (jpegLibrary.module) freeLibrary(jpegLibrary.module);
    jpegLibrary.module = nullptr;
}

// The entry point in the kept module, or null (then the library is let go).
void* entryPoint(const char* name) {
    if (!jpegLibrary.module) return nullptr;
    void* entry = librarySymbol(jpegLibrary.module, name);
    if (!entry) closeLibrary();
    return entry;
}

}  // namespace

void setJpegLibraryName(const char* fileName) {
    closeLibrary();
    copyText(jpegLibrary.fileName, fileName ? fileName : "", sizeof jpegLibrary.fileName);
}

bool jpegLibraryAvailable() {
    closeLibrary();
    jpegLibrary.module = openLibrary();
    const bool available = jpegLibrary.module != nullptr;
    closeLibrary();
    return available;
}

int32_t jpegInitialise(JPEG_CORE_PROPERTIES& properties) {
    closeLibrary();
    jpegLibrary.module = openLibrary();
    auto initialise = reinterpret_cast<IjlInitFunction>(entryPoint("ijlInit"));
    return initialise ? initialise(&properties) : -1;
}

int32_t jpegRead(JPEG_CORE_PROPERTIES& properties, int32_t mode) {
    auto read = reinterpret_cast<IjlReadFunction>(entryPoint("ijlRead"));
    return read ? read(&properties, mode) : -1;
}

int32_t jpegRelease(JPEG_CORE_PROPERTIES& properties) {
    auto release = reinterpret_cast<IjlFreeFunction>(entryPoint("ijlFree"));
    if (!release) return -1;
    const int32_t result = release(&properties);
    closeLibrary();
    return result;
}
