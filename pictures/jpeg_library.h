// The JPEG library is loaded at run time; without it JPEG pictures fail and every
// other format still works.
#pragma once
#include <cstdint>

struct JPEG_CORE_PROPERTIES;

bool jpegLibraryAvailable();

// The library's three steps as readJpeg uses them. Each returns the entry point's
// result, or -1 when the library is not loaded or lacks the entry point.
// Initialising loads the library and keeps it; releasing frees it again.
int32_t jpegInitialise(JPEG_CORE_PROPERTIES& properties);
int32_t jpegRead(JPEG_CORE_PROPERTIES& properties, int32_t mode);
int32_t jpegRelease(JPEG_CORE_PROPERTIES& properties);

// The library's file name ("KestoJpeg.dll", "libKestoJpeg.so" on Linux); tests name
// a missing one to see JPEG reading fail. Null restores the usual name.
void setJpegLibraryName(const char* fileName);
