// Memory whose last byte is followed by a page that may not be touched: a read or
// write past the end faults at once instead of passing unseen. The simulated host
// keeps its blocks this way when a test asks it to.
#pragma once
#include <cstddef>

struct GuardedMemory {
    void* data = nullptr;    // size bytes, ending at a page boundary; null when none
    void* region = nullptr;  // what was mapped: the pages before, the data, the guard
    size_t regionSize = 0;
};

// size bytes (0 allowed: then data is the guard page's first byte), zero-filled;
// false when the system has no memory for it.
bool allocateGuarded(GuardedMemory& memory, size_t size);
void freeGuarded(GuardedMemory& memory);
