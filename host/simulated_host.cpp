/*
 * Plays the host around a filter's entry point: it fills a source frame, calls the entry with a
 * record of buffers and function tables, and serves the calls that come back. Memory functions
 * receive no host argument, so they find their host through current_, which call and loadBlock set
 * first; callBack finds it through privateData instead. Frame buffers travel as opaque pointers
 * and are cast back in the frame functions. Field rendering reuses the same record, pointing it at
 * half-height buffers for a while.
 */
#include "host/simulated_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The host served by the memory functions. One pointer is shared by all instances, so the host
// that last made a call or loaded a block receives them.
SimulatedHost* SimulatedHost::current_ = nullptr;

void HostFrameBuffer::resize(int32_t width, int32_t height) {
    bounds = FrameBounds{0, 0, width, height};
    rowBytes = width * 4;
    outside = nullptr;
    pixels.assign(size_t(rowBytes) * size_t(height > 0 ? height : 0), 0);
}

// Compares width * 4 bytes of each row, so differing rowBytes or storage outside pixels does not
// matter.
bool sameFrame(HostFrameBuffer& a, HostFrameBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int32_t y = 0; y < a.height(); ++y)
        if (std::memcmp(a.row(y), b.row(y), size_t(a.width()) * 4) != 0) return false;
    return true;
}

void fillPattern(SourcePattern pattern, int32_t frame, HostFrameBuffer& buffer) {
    static const uint8_t bars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                       {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    int32_t w = buffer.width(), h = buffer.height();
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = buffer.row(y);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            switch (pattern) {
                case SourcePattern::black: p[0] = p[1] = p[2] = 0; break;
                case SourcePattern::gradient:
                    // Dividing by w - 1 makes the last column reach 255: at width 720, x = 719
                    // gives 719 * 255 / 719. A width of 1 divides by 1 instead.
                    p[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
                    p[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
                    // Changes with the frame and wraps at 256: frame 37 gives 259, stored as 3.
                    p[2] = uint8_t(frame * 7);
                    break;
                case SourcePattern::bars: {
                    // Splits the width into eight columns; at 720 each is 90 pixels wide, so x =
                    // 89 picks entry 0 and x = 90 entry 1.
                    const uint8_t* c = bars[x * 8 / (w > 0 ? w : 1)];
                    p[0] = c[0], p[1] = c[1], p[2] = c[2];
                    break;
                }
            }
            p[3] = 255;
        }
    }
}

// The record and suites hold addresses of this object's own members, so the host must stay where
// it was built while the plug-in can use them.
SimulatedHost::SimulatedHost(EntryPoint entry) : entry_(entry) {
    memory_.newHandle = &SimulatedHost::newHandle;
    setMemoryEntries(true, true, true);
    memory_.lockHandle = &SimulatedHost::lockHandle;
    memory_.unlockHandle = &SimulatedHost::unlockHandle;
    window_.getMainWindow = &SimulatedHost::getMainWindow;
    frames_.getFramePixels = &SimulatedHost::getFramePixels;
    frames_.getFrameBounds = &SimulatedHost::getFrameBounds;
    frames_.getFrameRowBytes = &SimulatedHost::getFrameRowBytes;
    suites_.memory = &memory_;
    suites_.window = &window_;
    suites_.frames = &frames_;
    record_.source = reinterpret_cast<FrameBuffer>(&source_);
    record_.destination = reinterpret_cast<FrameBuffer>(&destination_);
    record_.total = 300;
    record_.callBack = &SimulatedHost::callBack;
    record_.privateData = this;
    record_.version = 6;
    record_.tdb = &timeBase_;
    record_.piSuites = &suites_;
    setFrameSize(720, 480);
}

// Releases blocks the plug-in never disposed of, without counting them as disposals.
SimulatedHost::~SimulatedHost() {
    for (Block* b : blocks_) {
        freeData(*b);
        delete b;
    }
}

void SimulatedHost::setMemoryEntries(bool setSize, bool getSize, bool dispose) {
    memory_.setHandleSize = setSize ? &SimulatedHost::setHandleSize : nullptr;
    memory_.getHandleSize = getSize ? &SimulatedHost::getHandleSize : nullptr;
    memory_.disposeHandle = dispose ? &SimulatedHost::disposeHandle : nullptr;
}

// Searches by address without dereferencing the handle, so a foreign or already disposed handle
// yields null.
SimulatedHost::Block* SimulatedHost::blockOf(Handle h) const {
    for (Block* b : blocks_)
        if (reinterpret_cast<Handle>(&b->data) == h) return b;
    return nullptr;
}

// Zero-filled data of size bytes; plain blocks keep one byte more, as hosts round up.
bool SimulatedHost::allocateData(Block& block, int32_t size) {
    block.size = size;
    if (guarded_) {
        if (!allocateGuarded(block.guarded, size_t(size))) return false;
        block.data = block.guarded.data;
        return true;
    }
    // The extra byte also keeps a size of 0 from asking calloc for nothing, which may return null
    // and would look like a failure.
    block.data = std::calloc(size_t(size) + 1, 1);
    return block.data != nullptr;
}

// Frees the data only; the Block and its place in blocks_ are left to the caller. The guarded
// region decides how to free, so it must still describe this data.
void SimulatedHost::freeData(Block& block) {
    if (block.guarded.region) freeGuarded(block.guarded);
    else std::free(block.data);
    block.data = nullptr;
}

void SimulatedHost::setFrameSize(int32_t width, int32_t height) {
    source_.resize(width, height);
    destination_.resize(width, height);
}

void SimulatedHost::setDestinationSize(int32_t width, int32_t height) { destination_.resize(width, height); }

void SimulatedHost::setTimeBase(int32_t scale, int32_t sampleSize) {
    timeBase_.scale = scale;
    timeBase_.sampleSize = sampleSize;
}

void SimulatedHost::setPattern(SourcePattern pattern) {
    pattern_ = pattern;
    // fill prefers a clip filler, so it has to go for the pattern to show.
    filler_ = nullptr;
}

int32_t SimulatedHost::blockSize() const {
    const Block* b = blockOf(record_.specsHandle);
    return b ? b->size : 0;
}

void SimulatedHost::loadBlock(const uint8_t* bytes, int32_t size) {
    // newHandle records the block in the current host, so this one must be current before the
    // call.
    current_ = this;
    Handle h = newHandle(size);
    if (h && size > 0) std::memcpy(*h, bytes, size_t(size));
    record_.specsHandle = h;
}

void SimulatedHost::fill(int32_t frame, HostFrameBuffer& buffer) {
    if (filler_)
        filler_(frame, buffer, fillerContext_);
    else
        fillPattern(pattern_, frame, buffer);
}

int16_t SimulatedHost::call(int16_t selector) {
    current_ = this;
    // The entry takes a pointer to a record pointer, hence the member that holds the record's
    // address.
    return entry_(selector, &recordPointer_);
}

int16_t SimulatedHost::execute(int32_t frame) {
    record_.part = frame;
    fill(frame, source_);
    return call(selectorExecute);
}

namespace {

// Rows are bottom first: frame line r (0 at the top) is row height - 1 - r, and line j
// of the field of parity p is frame line 2j + p.
int32_t fieldLines(int32_t height, int32_t parity) { return (height + 1 - parity) / 2; }

// With height 480 and fields of 240 rows, row 239 of parity 0 maps to frame row 479, the top line,
// and row 0 to frame row 1. Row 0 of parity 1 maps to frame row 0, the bottom line.
int32_t frameRowOfFieldRow(int32_t height, int32_t fieldHeight, int32_t parity, int32_t row) {
    return height - 1 - (2 * (fieldHeight - 1 - row) + parity);
}

void takeField(HostFrameBuffer& frame, int32_t parity, HostFrameBuffer& field) {
    const int32_t w = frame.width(), h = fieldLines(frame.height(), parity);
    if (field.width() != w || field.height() != h) field.resize(w, h);
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(field.row(row), frame.row(frameRowOfFieldRow(frame.height(), h, parity, row)), size_t(w) * 4);
}

// Writes only the lines of this parity; the other field's lines in the frame keep their contents.
void putField(HostFrameBuffer& field, int32_t parity, HostFrameBuffer& frame) {
    const int32_t h = field.height();
    for (int32_t row = 0; row < h; ++row)
        std::memcpy(frame.row(frameRowOfFieldRow(frame.height(), h, parity, row)), field.row(row),
                    size_t(field.width()) * 4);
}

}  // namespace

int16_t SimulatedHost::executeFields(int32_t frame) {
    record_.part = frame;
    // Filled once, so both fields are taken from the same picture.
    fill(frame, source_);
    const int16_t flags = record_.sizeFlags;
    const int32_t w = destination_.width(), h = destination_.height();
    int16_t result = 0;
    // Stops at the first nonzero result. If the second field fails, the destination already holds
    // the first field's new lines.
    for (int32_t parity = 0; parity < 2 && result == 0; ++parity) {
        takeField(source_, parity, fieldSource_);
        if (fieldDestination_.width() != w || fieldDestination_.height() != fieldLines(h, parity))
            fieldDestination_.resize(w, fieldLines(h, parity));
        record_.source = reinterpret_cast<FrameBuffer>(&fieldSource_);
        record_.destination = reinterpret_cast<FrameBuffer>(&fieldDestination_);
        record_.sizeFlags = parity == 0 ? sizeFlagFieldUpperFirst : sizeFlagFieldLowerFirst;
        result = call(selectorExecute);
        if (result == 0) putField(fieldDestination_, parity, destination_);
    }
    // Put back after success and failure alike, so that a later execute works on whole frames with
    // the caller's flags.
    record_.source = reinterpret_cast<FrameBuffer>(&source_);
    record_.destination = reinterpret_cast<FrameBuffer>(&destination_);
    record_.sizeFlags = flags;
    return result;
}

int16_t SimulatedHost::setup() { return call(selectorSetup); }

Handle HOSTCALL SimulatedHost::newHandle(int32_t size) {
    if (!current_ || size < 0) return nullptr;
    Block* b = new Block{};
    if (!current_->allocateData(*b, size)) {
        delete b;
        return nullptr;
    }
    current_->blocks_.push_back(b);
    return reinterpret_cast<Handle>(&b->data);
}

// The block's data move to a new place of the new size, keeping what fits; the
// handle stays. 0 when done, -108 (out of memory) otherwise, as hosts answer.
int16_t HOSTCALL SimulatedHost::setHandleSize(Handle h, int32_t size) {
    Block* b = current_ ? current_->blockOf(h) : nullptr;
    if (!b || size < 0) return -108;
    Block moved{};
    // The new data are allocated before the old are freed, so a failure leaves the block as it
    // was.
    if (!current_->allocateData(moved, size)) return -108;
    std::memcpy(moved.data, b->data, size_t(size < b->size ? size : b->size));
    // Must come before b->guarded is replaced, since freeData reads it to release the old data.
    // The two may differ in kind if setGuardedBlocks was called in between.
    freeData(*b);
    b->data = moved.data;
    b->size = moved.size;
    b->guarded = moved.guarded;
    return 0;
}

int32_t HOSTCALL SimulatedHost::getHandleSize(Handle h) {
    const Block* b = current_ ? current_->blockOf(h) : nullptr;
    return b ? b->size : 0;
}

// A handle that is not in the list is ignored and not counted.
void HOSTCALL SimulatedHost::disposeHandle(Handle h) {
    Block* b = current_ ? current_->blockOf(h) : nullptr;
    if (!b) return;
    ++current_->disposals_;
    freeData(*b);
    current_->blocks_.erase(std::find(current_->blocks_.begin(), current_->blocks_.end(), b));
    delete b;
}

// Locking is only counted: data move solely in setHandleSize, so there is nothing to pin.
void HOSTCALL SimulatedHost::lockHandle(Handle) {
    if (current_) ++current_->locks_;
}

void HOSTCALL SimulatedHost::unlockHandle(Handle) {}

void* HOSTCALL SimulatedHost::getMainWindow() { return nullptr; }

uint8_t* HOSTCALL SimulatedHost::getFramePixels(FrameBuffer buffer) {
    return reinterpret_cast<HostFrameBuffer*>(buffer)->data();
}

void HOSTCALL SimulatedHost::getFrameBounds(FrameBuffer buffer, FrameBounds* bounds) {
    *bounds = reinterpret_cast<HostFrameBuffer*>(buffer)->bounds;
}

int32_t HOSTCALL SimulatedHost::getFrameRowBytes(FrameBuffer buffer) {
    return reinterpret_cast<HostFrameBuffer*>(buffer)->rowBytes;
}

int32_t HOSTCALL SimulatedHost::callBack(int32_t frameTime, FrameBuffer buffer, FrameBounds*, void* privateData) {
    SimulatedHost* host = static_cast<SimulatedHost*>(privateData);
    ++host->callBacks_;
    // Turns a time into a frame number: with a sample size of 100, time 250 asks for frame 2. A
    // sample size of 0 or less counts as 1, which avoids dividing by zero.
    int32_t sampleSize = host->timeBase_.sampleSize > 0 ? host->timeBase_.sampleSize : 1;
    // The whole buffer is filled, whatever bounds were passed.
    host->fill(frameTime / sampleSize, *reinterpret_cast<HostFrameBuffer*>(buffer));
    return 0;
}
