// PackBits run-length decoding, as used by Photoshop's compressed image data.
// A header byte n (signed) is followed by n + 1 literal bytes (n from 0 to 127), or by
// one byte to be repeated 1 - n times (n from -1 to -127); -128 is a no-op. Packets
// that claim more bytes than the source holds, or would run past the target, are cut
// short: the row buffer is never overrun whatever the file says.
#include "pictures/picture_readers.h"

#include <cstring>

int32_t unpackBits(uint8_t* target, const uint8_t* source, int32_t count, int32_t limit) {
    if (target == nullptr || source == nullptr || limit <= 0) return 0;
    int32_t read = 0;
    int32_t written = 0;
    while (read < count && written < limit) {
        const int32_t n = static_cast<int8_t>(source[read++]);
        const int32_t room = limit - written;
        if (n >= 0) {
            int32_t length = n + 1;
            if (length > count - read) length = count - read;
            if (length > room) length = room;
            std::memcpy(target + written, source + read, static_cast<size_t>(length));
            written += length;
            read += n + 1;
        } else if (n != -128) {
            if (read >= count) break;  // the repeated byte is missing
            int32_t length = 1 - n;
            if (length > room) length = room;
            std::memset(target + written, source[read], static_cast<size_t>(length));
            written += length;
            read += 1;
        }
    }
    return written;
}
