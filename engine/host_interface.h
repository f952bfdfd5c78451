// The host's video-filter interface as this plug-in relies on it.
//
// Contract (what a host, and our own host simulator, must honour):
// - The host calls xFilter(selector, record) on its own thread, one call at a time.
//   Selector 0 is Execute (render frame `part`), 1 is Setup (edit the show modally).
//   Any other selector returns 0 and touches nothing.
// - `record` is a handle: a pointer to a pointer to the VideoRecord below.
// - The record is byte-packed. On the 32-bit Windows target every field sits at the
//   offset written beside it (checked by static_assert). The 64-bit Linux build keeps
//   the same field order with native pointer widths; that is the private interface
//   between our command-line tool and our core, not a claim about any 64-bit host.
// - Handles (the settings block) are pointers to pointers; lockHandle and unlockHandle
//   bracket every access to the block's bytes. A host's memory suite also tells the
//   size of a handle (getHandleSize), resizes one in place (setHandleSize) and frees
//   one (disposeHandle); an older host may leave those three null.
// - Frame buffers hold 32-bit pixels (blue, green, red, alpha); row i of a buffer is row
//   i of an Image, rows are getFrameRowBytes apart, starting at getFramePixels.
// - Every host function, callBack included, and xFilter itself use the C calling
//   convention (__cdecl) and C linkage; xFilter is exported undecorated.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define HOSTCALL __cdecl
#else
#define HOSTCALL
#endif

typedef void** Handle;                  // pointer to the block's pointer
typedef struct HostFrameBuffer* FrameBuffer;  // opaque to the plug-in

struct FrameBounds {
    int32_t left, top, right, bottom;
};

#pragma pack(push, 1)

struct TimeBase {
    int32_t reserved0;
    int32_t scale;       // time units per second
    int32_t sampleSize;  // time units per frame
};

typedef int32_t(HOSTCALL* FrameCallBack)(int32_t frameTime, FrameBuffer buffer, FrameBounds* bounds,
                                         void* privateData);

struct MemorySuite {
    void* reserved0[4];
    Handle(HOSTCALL* newHandle)(int32_t size);                 // +16
    int16_t(HOSTCALL* setHandleSize)(Handle h, int32_t size);  // +20: 0 when done
    int32_t(HOSTCALL* getHandleSize)(Handle h);                // +24: the handle's bytes
    void(HOSTCALL* disposeHandle)(Handle h);                   // +28
    void* reserved32[2];
    void(HOSTCALL* lockHandle)(Handle h);                      // +40
    void(HOSTCALL* unlockHandle)(Handle h);                    // +44
};

struct WindowSuite {
    void* reserved0;
    void*(HOSTCALL* getMainWindow)();           // +4: native window handle of the host
};

struct FrameBufferSuite {
    uint8_t*(HOSTCALL* getFramePixels)(FrameBuffer buffer);                        // +0
    void(HOSTCALL* getFrameBounds)(FrameBuffer buffer, FrameBounds* bounds);       // +4
    int32_t(HOSTCALL* getFrameRowBytes)(FrameBuffer buffer);                       // +8
};

struct HostSuites {
    void* reserved0;
    MemorySuite* memory;          // +4
    WindowSuite* window;          // +8
    FrameBufferSuite* frames;     // +12
};

struct VideoRecord {
    Handle specsHandle;           // 0: persisted settings block with the show; null on a first Setup
    FrameBuffer source;           // 4
    FrameBuffer destination;      // 8
    int32_t part;                 // 12: frame to render
    int32_t total;                // 16: frames in the clip
    uint8_t reserved20;           // 20
    void* privateData;            // 21: handed back to callBack
    FrameCallBack callBack;       // 25: fills `source` with a frame; may be null
    uint8_t reserved29[4];        // 29
    int16_t version;              // 33
    int16_t sizeFlags;            // 35: 0x100 and 0x200 select the field order
    uint8_t reserved37[4];        // 37
    TimeBase* tdb;                // 41
    uint8_t reserved45[4];        // 45
    HostSuites* piSuites;         // 49
};

#pragma pack(pop)

enum : int16_t { selectorExecute = 0, selectorSetup = 1 };
enum : int16_t { sizeFlagFieldUpperFirst = 0x100, sizeFlagFieldLowerFirst = 0x200 };

extern "C" int16_t HOSTCALL xFilter(int16_t selector, VideoRecord** record);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(VideoRecord, specsHandle) == 0, "specsHandle");
static_assert(offsetof(VideoRecord, source) == 4, "source");
static_assert(offsetof(VideoRecord, destination) == 8, "destination");
static_assert(offsetof(VideoRecord, part) == 12, "part");
static_assert(offsetof(VideoRecord, total) == 16, "total");
static_assert(offsetof(VideoRecord, privateData) == 21, "privateData");
static_assert(offsetof(VideoRecord, callBack) == 25, "callBack");
static_assert(offsetof(VideoRecord, version) == 33, "version");
static_assert(offsetof(VideoRecord, sizeFlags) == 35, "sizeFlags");
static_assert(offsetof(VideoRecord, tdb) == 41, "tdb");
static_assert(offsetof(VideoRecord, piSuites) == 49, "piSuites");
static_assert(offsetof(TimeBase, scale) == 4 && offsetof(TimeBase, sampleSize) == 8, "time base");
static_assert(offsetof(HostSuites, memory) == 4 && offsetof(HostSuites, window) == 8 &&
                  offsetof(HostSuites, frames) == 12, "suite table");
static_assert(offsetof(MemorySuite, newHandle) == 16 && offsetof(MemorySuite, setHandleSize) == 20 &&
                  offsetof(MemorySuite, getHandleSize) == 24 && offsetof(MemorySuite, disposeHandle) == 28 &&
                  offsetof(MemorySuite, lockHandle) == 40 && offsetof(MemorySuite, unlockHandle) == 44,
              "memory suite");
static_assert(offsetof(WindowSuite, getMainWindow) == 4, "window suite");
static_assert(offsetof(FrameBufferSuite, getFramePixels) == 0 &&
                  offsetof(FrameBufferSuite, getFrameBounds) == 4 &&
                  offsetof(FrameBufferSuite, getFrameRowBytes) == 8, "frame buffer suite");
#endif
