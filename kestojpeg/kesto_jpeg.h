// KestoJpeg: the program's own JPEG decoding library, loaded at run time by the
// plug-in ("KestoJpeg.dll" on Windows, "libKestoJpeg.so" on Linux). Three entry
// points, all cdecl with undecorated names, each taking one properties structure
// that the caller zero-fills before ijlInit:
//
//   ijlInit  (properties)       -> IJL_OK, or a negative code when no decoder works
//   ijlRead  (properties, mode) -> IJL_OK, or a negative code
//   ijlFree  (properties)       -> IJL_OK
//
// IJL_JFILE_READPARAMS opens JPGFile and fills JPGWidth, JPGHeight and JPGChannels
// (1 grey, 3 colour, 4 CMYK). IJL_JFILE_READWHOLEIMAGE decodes JPGFile top line
// first into DIBBytes: DIBHeight rows of DIBWidth blue-green-red pixels, each row
// followed by DIBPadBytes bytes that are left alone. Grey files fill all three bytes
// of a pixel. The library never writes outside those rows, whatever the file claims:
// a file larger than the DIB is cut, a smaller one leaves the rest untouched. A file
// that fails halfway keeps the rows decoded so far and the read reports an error.
// The only DIB form accepted is DIBChannels 3 with DIBColor IJL_BGR; JPGColor is
// informative (the decoder reads the file's colour space itself).
#pragma once
#include <cstdint>

#if defined(_WIN32)
#define KESTO_CALL __cdecl
#if defined(KESTOJPEG_BUILDING)
#define KESTO_EXPORT __declspec(dllexport)
#else
#define KESTO_EXPORT
#endif
#else
#define KESTO_CALL
#define KESTO_EXPORT __attribute__((visibility("default")))
#endif

enum : int32_t {
    IJL_OK = 0,
    // Our own failure codes, all negative.
    kestoBadProperties = -2,  // null structure, no file name, or a DIB form we do not write
    kestoCannotOpen = -3,     // the file cannot be opened
    kestoNotJpeg = -4,        // no readable JPEG header
    kestoDecodeFailed = -5,   // the picture data is damaged; earlier rows are kept
    kestoNoDecoder = -6,      // the system decoder is not there
};

// Read modes.
enum : int32_t { IJL_JFILE_READPARAMS = 0, IJL_JFILE_READWHOLEIMAGE = 2 };
// Colour forms.
enum : int32_t { IJL_BGR = 2, IJL_YCBCR = 3, IJL_G = 4 };

struct JPEG_CORE_PROPERTIES {
    uint8_t* DIBBytes;    // first row of the output
    int32_t DIBWidth;     // pixels per output row
    int32_t DIBHeight;    // output rows, positive
    int32_t DIBPadBytes;  // bytes after each row's pixels
    int32_t DIBChannels;  // 3
    int32_t DIBColor;     // IJL_BGR
    const char* JPGFile;  // path of the file to read
    int32_t JPGWidth;     // filled by IJL_JFILE_READPARAMS
    int32_t JPGHeight;
    int32_t JPGChannels;  // 1 for a greyscale file
    int32_t JPGColor;     // IJL_G or IJL_YCBCR
};

typedef int32_t(KESTO_CALL* IjlInitFunction)(JPEG_CORE_PROPERTIES* properties);
typedef int32_t(KESTO_CALL* IjlReadFunction)(JPEG_CORE_PROPERTIES* properties, int32_t mode);
typedef int32_t(KESTO_CALL* IjlFreeFunction)(JPEG_CORE_PROPERTIES* properties);

extern "C" {
KESTO_EXPORT int32_t KESTO_CALL ijlInit(JPEG_CORE_PROPERTIES* properties);
KESTO_EXPORT int32_t KESTO_CALL ijlRead(JPEG_CORE_PROPERTIES* properties, int32_t mode);
KESTO_EXPORT int32_t KESTO_CALL ijlFree(JPEG_CORE_PROPERTIES* properties);
}
