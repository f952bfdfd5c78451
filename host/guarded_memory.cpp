// Guarded memory on both targets: VirtualAlloc with a no-access page after the data
// on Windows, mmap and mprotect on Linux.
#include "host/guarded_memory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

size_t pageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}

}  // namespace

// Rounds the data up to whole pages and adds one page for the guard. The result is stored only
// once the guard is in place, so on failure memory keeps its old contents. A block it already
// holds is not released here.
bool allocateGuarded(GuardedMemory& memory, size_t size) {
    const size_t page = pageSize();
    const size_t dataPages = (size + page - 1) / page;
    const size_t total = (dataPages + 1) * page;
#if defined(_WIN32)
    void* region = VirtualAlloc(nullptr, total, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!region) return false;
    DWORD old = 0;
    if (!VirtualProtect(static_cast<char*>(region) + dataPages * page, page, PAGE_NOACCESS, &old)) {
        VirtualFree(region, 0, MEM_RELEASE);
        return false;
    }
#else
    void* region = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED) return false;
    if (mprotect(static_cast<char*>(region) + dataPages * page, page, PROT_NONE) != 0) {
        munmap(region, total);
        return false;
    }
#endif
    memory.region = region;
    memory.regionSize = total;
    // The data is pushed against the guard, so its start is usually not page-aligned. With
    // 4096-byte pages and size 5000, the data pages end at 8192 and data starts at 3192.
    memory.data = static_cast<char*>(region) + dataPages * page - size;
    return true;
}

void freeGuarded(GuardedMemory& memory) {
    if (!memory.region) return;
#if defined(_WIN32)
    // MEM_RELEASE requires size 0 and frees the whole region, while munmap needs the mapped
    // length.
    VirtualFree(memory.region, 0, MEM_RELEASE);
#else
    munmap(memory.region, memory.regionSize);
#endif
    // Cleared so that a second call finds no region and does nothing.
    memory = GuardedMemory{};
}
