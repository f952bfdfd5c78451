// The stored show: the flat block of bytes the host keeps between calls and show
// files hold. It carries the pictures' file references, attributes and keyframe
// tracks, not their pixels: reading a block loads every picture again.
//
// Layout (the writer's byte order; a magic that reads 0x3412 means the other one):
//   0 magic 0x1234 (16)   2 change stamp (16)   4 size = bytes written + 4 (32)
//   8 background FileRef (262)   270 video colours (8)   271 alpha blur (8)
//   272 62 zero bytes   334 picture records, then an optional sound-track record.
// Picture record: FileRef (262), effect, tint, reserved A, reserved B (32 each),
// locked (8), 15 zero bytes, key count n (32), n keys of 56 bytes.
// Sound-track record: FileRef (262) and a 32-bit 0. It is shorter than any picture
// record, so readers that look only for picture records step over it.
#pragma once
#include <cstdint>

constexpr int32_t showHeaderSize = 334;
constexpr int32_t pictureRecordSize = 298;
constexpr int32_t soundTrackRecordSize = 266;
constexpr uint16_t showMagic = 0x1234;
constexpr uint16_t showMagicSwapped = 0x3412;

// Bytes a block needs to hold the engine's show, the size value included.
int32_t showBlockSize();
// Writes the show into a block of `capacity` bytes and returns the size value
// written. A show that does not fit is not written at all: the result is 0.
int32_t writeShow(uint8_t* block, int32_t capacity);
// Reads a block of which `length` bytes are known to exist. Nothing is read past
// that length or past the block's own size field, whichever ends first. False when
// the block is null, shorter than its header or its magic is unknown: the engine
// then keeps its show.
bool readShow(const uint8_t* block, int32_t length, bool redraw);
// The change stamp of a block, in the block's byte order; 0 for an unknown block.
uint16_t blockChangeStamp(const uint8_t* block, int32_t length);
// The size field of a block, or 0 when the block is not a stored show.
int32_t blockSizeField(const uint8_t* block, int32_t length);
