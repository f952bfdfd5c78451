// Copying whole frames without crowding the cache. A frame (8 MB at 1080p) is read
// once per render and never again, yet an ordinary copy leaves it in the caches in
// place of the pictures that are drawn next; its bytes are asked for ahead with the
// non-temporal hint, which keeps them out of the outer caches. The copy itself and
// its result are those of memcpy and memmove.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Asks for `bytes` from `from` on, marked to be used once; reads nothing itself.
inline void prefetchOnce(const uint8_t* from, size_t bytes) {
    for (size_t k = 0; k < bytes; k += 64) __builtin_prefetch(from + k, 0, 0);
}

// memcpy of a large block, a few pages ahead of the copy.
inline void copyFrameBytes(uint8_t* to, const uint8_t* from, size_t bytes) {
    constexpr size_t chunk = 4096, ahead = 2 * chunk;
    size_t at = 0;
    for (; at + ahead + chunk <= bytes; at += chunk) {
        prefetchOnce(from + at + ahead, chunk);
        std::memcpy(to + at, from + at, chunk);
    }
    if (at < bytes) std::memcpy(to + at, from + at, bytes - at);
}
