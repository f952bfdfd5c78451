// DataFile: an open buffered file together with the FileRef it was opened from.
#pragma once
#include <cstdint>
#include <cstdio>

#include "engine/show_types.h"

struct DataFile {
    std::FILE* stream = nullptr;  // null while closed
    FileRef file{};
};

// Open mode bits.
enum : int32_t { openRead = 1, openWrite = 2, openAppend = 8, openReadAppend = 9 };
// Seek origins: 1 is the end, 2 the current position.
enum : int32_t { seekFromStart = 0, seekFromEnd = 1, seekFromCurrent = 2 };

bool openFile(DataFile& file, const FileRef& ref, int32_t mode);
int32_t readBytes(DataFile& file, void* buffer, int32_t count);        // -1 when not open
int32_t writeBytes(DataFile& file, const void* buffer, int32_t count); // -1 when not open
bool seekFile(DataFile& file, int32_t offset, int32_t origin);
void closeFile(DataFile& file);
// The file's size in bytes without moving its position; -1 when not open.
int32_t fileSize(DataFile& file);
// A FileRef naming `path` (cut to 255 characters), volume and folder 0.
FileRef fileRefFor(const char* path);
