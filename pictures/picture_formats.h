// The file-name endings of the pictures readPicture reads, for file choosers and
// command lines. The readers go by a file's bytes, not its name; these are the names
// to offer. JPEG files are readable only while the JPEG library is there.
#pragma once
#include <cstdint>

struct PictureExtension {
    const char* ending;      // with its dot, lower case: ".png"
    bool needsJpegLibrary;
};

extern const PictureExtension pictureExtensions[];
extern const int32_t pictureExtensionCount;

// Whether the name ends in one of them (any case); JPEG endings count only when
// jpegReadable is true.
bool hasPictureExtension(const char* name, bool jpegReadable);
