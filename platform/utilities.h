// Small routines shared by the readers, the show files and the window layer.
#pragma once
#include <cstdint>

// The count bytes (1 to 4) as an unsigned number, most significant byte first when
// bigEndian; other counts give 0.
uint32_t readUnsigned(const uint8_t* bytes, int32_t count, bool bigEndian);
void reverseBytes(void* buffer, int32_t count);
void stripLineBreaks(char* text);   // removes every CR and LF, in place
// Path parts. Only positions 1 to the end are searched for a separator, so a
// separator at position 0 is never taken as one.
void fileNamePart(char* path);      // what follows the last separator
void folderPart(char* path);        // up to and including the last separator
void cutAtDot(char* text);          // cut at the first "."
// True for the characters that separate folders in a path: "\" and ":" everywhere,
// and "/" as well on Linux, so that shows made on Windows find their pictures.
bool isPathSeparator(char c);
// Copies at most capacity - 1 characters and always terminates (capacity > 0).
void copyText(char* target, const char* source, int32_t capacity);
// The text of a message box: at most 255 characters of text and, with hasNumber,
// "  [ number ]" after it. Capacity > 0.
void formatMessageText(char* out, int32_t capacity, const char* text, bool hasNumber,
                       int32_t number);
