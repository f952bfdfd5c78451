// Small routines shared by the readers, the show files and the window layer.
#pragma once
#include <cstdint>

uint32_t readUnsigned(const uint8_t* bytes, int32_t count, bool bigEndian);
void reverseBytes(void* buffer, int32_t count);
void stripLineBreaks(char* text);   // texts of up to 512 characters
void fileNamePart(char* path);      // what follows the last separator
void folderPart(char* path);        // up to and including the last separator
void cutAtDot(char* text);
// True for the characters that separate folders in a path: "\" and ":" everywhere,
// and "/" as well on Linux, so that shows made on Windows find their pictures.
bool isPathSeparator(char c);
// Copies at most capacity - 1 characters and always terminates (capacity > 0).
void copyText(char* target, const char* source, int32_t capacity);
