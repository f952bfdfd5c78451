// The picture readers behind readPicture. Each fills the Image it is given in the
// file's own pixel format and returns a PictureResult code; none shows a message.
// Every reader needs an Image that already has a header (any size): without one it
// returns pictureNoHeader at once.
#pragma once
#include <cstdint>

#include "pictures/picture_operations.h"
#include "platform/utilities.h"

int32_t readBmp(Image& image, DataFile& file);
int32_t readTarga(Image& image, DataFile& file);
int32_t readTiff(Image& image, DataFile& file);
int32_t readPhotoshop(Image& image, DataFile& file);
int32_t readJpeg(Image& image, DataFile& file);
int32_t readPng(Image& image, DataFile& file);

// Shared by the readers: the first count bytes of the file (read from its start) into
// head; false when the file holds fewer.
bool readFileStart(DataFile& file, uint8_t* head, int32_t count);
// allocate, then black pixels and the grey palette even when allocate kept an
// earlier picture of the same size and depth; false when allocate fails.
bool allocatePicture(Image& image, int32_t width, int32_t height, int32_t depth);
// The count-byte number at offset in a header that has been read.
inline uint32_t fieldAt(const uint8_t* head, int32_t offset, int32_t count, bool bigEndian) {
    return readUnsigned(head + offset, count, bigEndian);
}

// PackBits decoding of one row: packets are taken from the count bytes of source and
// written to target until the packets run out or limit bytes are written. Nothing is
// read beyond count bytes of source, nothing written beyond limit bytes of target.
// Returns the number of bytes written.
int32_t unpackBits(uint8_t* target, const uint8_t* source, int32_t count, int32_t limit);
