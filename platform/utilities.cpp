// Byte-order and text routines. None of them allocates; every text routine works in
// place on a zero-terminated text of any length.
#include "platform/utilities.h"

#include <cstdio>
#include <cstring>

uint32_t readUnsigned(const uint8_t* bytes, int32_t count, bool bigEndian) {
    if (bytes == nullptr || count < 1 || count > 4) return 0;
    uint32_t value = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The most significant byte is shifted in first: the bytes 34 12 (hexadecimal) give 0x1234
        // when little-endian and 0x3412 when big-endian.
        const uint8_t b = bigEndian ? bytes[i] : bytes[count - 1 - i];
        value = (value << 8) | b;
    }
    return value;
}

void reverseBytes(void* buffer, int32_t count) {
    if (buffer == nullptr) return;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    // An odd middle byte stays where it is, and a count of 0 or less never enters the loop.
    for (int32_t low = 0, high = count - 1; low < high; ++low, --high) {
        const uint8_t keep = bytes[low];
        bytes[low] = bytes[high];
        bytes[high] = keep;
    }
}

void stripLineBreaks(char* text) {
    if (text == nullptr) return;
    // out never runs ahead of in, so each character is read before its place is overwritten.
    char* out = text;
    for (const char* in = text; *in != 0; ++in)
        if (*in != '\r' && *in != '\n') *out++ = *in;
    *out = 0;
}

bool isPathSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == ':';
#else
    return c == '\\' || c == ':' || c == '/';
#endif
}

// The index of the last separator at position 1 or later, or -1.
static int32_t lastSeparator(const char* path) {
    int32_t found = -1;
    // The search starts at position 1, so an empty text must return here or the loop would read
    // past its zero.
    if (path[0] == 0) return found;
    for (int32_t i = 1; path[i] != 0; ++i)
        if (isPathSeparator(path[i])) found = i;
    return found;
}

void fileNamePart(char* path) {
    if (path == nullptr) return;
    const int32_t at = lastSeparator(path);
    if (at < 0) return;
    // The two ranges can overlap, which memcpy does not allow; the last + 1 moves the terminating
    // zero along.
    std::memmove(path, path + at + 1, std::strlen(path + at + 1) + 1);
}

void folderPart(char* path) {
    if (path == nullptr) return;
    path[lastSeparator(path) + 1] = 0;  // no separator: the path becomes empty
}

void cutAtDot(char* text) {
    if (text == nullptr) return;
    char* dot = std::strchr(text, '.');
    if (dot != nullptr) *dot = 0;
}

void copyText(char* target, const char* source, int32_t capacity) {
    if (target == nullptr || capacity <= 0) return;
    int32_t n = 0;
    // A null source leaves n at 0, so the target becomes empty.
    if (source != nullptr)
        for (; n < capacity - 1 && source[n] != 0; ++n) target[n] = source[n];
    target[n] = 0;
}

void formatMessageText(char* out, int32_t capacity, const char* text, bool hasNumber,
                       int32_t number) {
    if (out == nullptr || capacity <= 0) return;
    copyText(out, text, capacity < 256 ? capacity : 256);
    if (!hasNumber) return;
    // used is at most capacity - 1, so the size passed on is at least 1 and snprintf cuts the
    // number short instead of running over.
    const size_t used = std::strlen(out);
    std::snprintf(out + used, static_cast<size_t>(capacity) - used, "  [ %ld ]",
                  static_cast<long>(number));
}
