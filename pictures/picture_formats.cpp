// The endings of the picture files readPicture reads.
#include "pictures/picture_formats.h"

#include <cctype>
#include <cstring>

// Endings must be lower case, since only the name's characters are lowered before the comparison.
const PictureExtension pictureExtensions[] = {
    {".png", false}, {".bmp", false}, {".tga", false},  {".tif", false},
    {".tiff", false}, {".psd", false}, {".jpg", true}, {".jpeg", true},
};
const int32_t pictureExtensionCount = sizeof pictureExtensions / sizeof pictureExtensions[0];

bool hasPictureExtension(const char* name, bool jpegReadable) {
    const size_t length = std::strlen(name);
    for (const PictureExtension& extension : pictureExtensions) {
        if (extension.needsJpegLibrary && !jpegReadable) continue;
        const size_t size = std::strlen(extension.ending);
        // Both lengths are unsigned, so length - size would wrap for a name shorter than the
        // ending, such as "a.c" (3) against ".jpeg" (5).
        if (size > length) continue;
        bool same = true;
        // "scan.TIF" has 8 characters, so ".tif" is compared from index 4.
        for (size_t i = 0; i < size && same; ++i)
            same = std::tolower(static_cast<unsigned char>(name[length - size + i])) == extension.ending[i];
        if (same) return true;
    }
    return false;
}
