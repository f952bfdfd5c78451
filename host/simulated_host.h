// A host of the plug-in's entry point: it builds the filter record with its time
// base and its memory, window and frame-buffer suites, owns the frame buffers and
// the settings block, and calls xFilter the way the video editor does. The host
// simulator and the tests drive the plug-in through it.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/host_interface.h"
#include "host/guarded_memory.h"

// The host's own frame buffer behind getFramePixels, getFrameBounds, getFrameRowBytes.
struct HostFrameBuffer {
    std::vector<uint8_t> pixels;
    // Rows laid out as pixels would hold them but kept elsewhere (memory a caller
    // shares between processes), used instead of pixels while set; resize clears it.
    uint8_t* outside = nullptr;
    FrameBounds bounds{0, 0, 0, 0};
    int32_t rowBytes = 0;
    void resize(int32_t width, int32_t height);
    uint8_t* data() { return outside ? outside : pixels.data(); }
    uint8_t* row(int32_t i) { return data() + size_t(i) * size_t(rowBytes); }
    int32_t width() const { return bounds.right - bounds.left; }
    int32_t height() const { return bounds.bottom - bounds.top; }
};

// True when both buffers have the same size and the same pixels.
bool sameFrame(HostFrameBuffer& a, HostFrameBuffer& b);

// Fills a frame buffer with frame `frame` of the clip.
typedef void (*ClipFiller)(int32_t frame, HostFrameBuffer& buffer, void* context);

enum class SourcePattern { black, gradient, bars };
void fillPattern(SourcePattern pattern, int32_t frame, HostFrameBuffer& buffer);

typedef int16_t(HOSTCALL* EntryPoint)(int16_t selector, VideoRecord** record);

class SimulatedHost {
public:
    explicit SimulatedHost(EntryPoint entry);
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    void setFrameSize(int32_t width, int32_t height);         // source and destination
    void setDestinationSize(int32_t width, int32_t height);
    void setTimeBase(int32_t scale, int32_t sampleSize);
    void setTotal(int32_t frames) { record_.total = frames; }
    void setSizeFlags(int16_t flags) { record_.sizeFlags = flags; }
    void setVersion(int16_t version) { record_.version = version; }
    void setClip(ClipFiller filler, void* context) { filler_ = filler, fillerContext_ = context; }
    void setPattern(SourcePattern pattern);

    // The settings block: null until a Setup creates one or a test loads one.
    Handle block() const { return record_.specsHandle; }
    int32_t blockSize() const;
    void loadBlock(const uint8_t* bytes, int32_t size);
    void clearBlock() { record_.specsHandle = nullptr; }
    // The memory suite's size entries, which a host provides (all three at first); a
    // test turns them off to play an older host.
    void setMemoryEntries(bool setHandleSize, bool getHandleSize, bool disposeHandle);
    // Blocks made from now on end at a page boundary followed by a page that faults
    // when touched, so that reading past a handle ends the program.
    void setGuardedBlocks(bool guarded) { guarded_ = guarded; }
    int32_t liveBlockCount() const { return int32_t(blocks_.size()); }
    int32_t disposeCount() const { return disposals_; }

    // Execute for one frame: the source is filled with that frame first, as the
    // host does, then the plug-in renders into the destination.
    int16_t execute(int32_t frame);
    // Field rendering: the frame as two fields, each rendered by its own Execute over
    // that field's lines of the source into a destination of that field's lines, and
    // interleaved into the destination. The field holding the top line is rendered
    // with flag 0x100 and the other with 0x200, the flags the plug-in draws those
    // lines for; which of the two is earlier in time is the plug-in's field options.
    // The destination's height must be even.
    int16_t executeFields(int32_t frame);
    int16_t setup();
    int16_t call(int16_t selector);

    HostFrameBuffer& source() { return source_; }
    HostFrameBuffer& destination() { return destination_; }
    VideoRecord& record() { return record_; }
    int32_t callBackCount() const { return callBacks_; }
    int32_t lockCount() const { return locks_; }

private:
    static SimulatedHost* current_;
    static Handle HOSTCALL newHandle(int32_t size);
    static int16_t HOSTCALL setHandleSize(Handle h, int32_t size);
    static int32_t HOSTCALL getHandleSize(Handle h);
    static void HOSTCALL disposeHandle(Handle h);
    static void HOSTCALL lockHandle(Handle h);
    static void HOSTCALL unlockHandle(Handle h);
    static void* HOSTCALL getMainWindow();
    static uint8_t* HOSTCALL getFramePixels(FrameBuffer buffer);
    static void HOSTCALL getFrameBounds(FrameBuffer buffer, FrameBounds* bounds);
    static int32_t HOSTCALL getFrameRowBytes(FrameBuffer buffer);
    static int32_t HOSTCALL callBack(int32_t frameTime, FrameBuffer buffer, FrameBounds* bounds, void* privateData);
    void fill(int32_t frame, HostFrameBuffer& buffer);

    struct Block {
        void* data;  // first: a handle is the address of this pointer
        int32_t size;
        GuardedMemory guarded;  // where data lies when the block is guarded
    };
    Block* blockOf(Handle h) const;
    bool allocateData(Block& block, int32_t size);
    static void freeData(Block& block);
    EntryPoint entry_;
    TimeBase timeBase_{0, 2997, 100};
    MemorySuite memory_{};
    WindowSuite window_{};
    FrameBufferSuite frames_{};
    HostSuites suites_{};
    VideoRecord record_{};
    VideoRecord* recordPointer_ = &record_;
    HostFrameBuffer source_, destination_;
    HostFrameBuffer fieldSource_, fieldDestination_;  // one field's lines
    std::vector<Block*> blocks_;
    ClipFiller filler_ = nullptr;
    void* fillerContext_ = nullptr;
    SourcePattern pattern_ = SourcePattern::gradient;
    int32_t callBacks_ = 0;
    int32_t locks_ = 0;
    int32_t disposals_ = 0;
    bool guarded_ = false;
};
