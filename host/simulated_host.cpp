#include "host/simulated_host.h"

#include <cstdlib>
#include <cstring>

SimulatedHost* SimulatedHost::current_ = nullptr;

void HostFrameBuffer::resize(int32_t width, int32_t height) {
    bounds = FrameBounds{0, 0, width, height};
    rowBytes = width * 4;
    pixels.assign(size_t(rowBytes) * size_t(height > 0 ? height : 0), 0);
}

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
                    p[0] = uint8_t(x * 255 / (w > 1 ? w - 1 : 1));
                    p[1] = uint8_t(y * 255 / (h > 1 ? h - 1 : 1));
                    p[2] = uint8_t(frame * 7);
                    break;
                case SourcePattern::bars: {
                    const uint8_t* c = bars[x * 8 / (w > 0 ? w : 1)];
                    p[0] = c[0], p[1] = c[1], p[2] = c[2];
                    break;
                }
            }
            p[3] = 255;
        }
    }
}

SimulatedHost::SimulatedHost(EntryPoint entry) : entry_(entry) {
    memory_.newHandle = &SimulatedHost::newHandle;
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

SimulatedHost::~SimulatedHost() {
    for (Block* b : blocks_) {
        std::free(b->data);
        delete b;
    }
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
    filler_ = nullptr;
}

int32_t SimulatedHost::blockSize() const {
    for (Block* b : blocks_)
        if (reinterpret_cast<Handle>(&b->data) == record_.specsHandle) return b->size;
    return 0;
}

void SimulatedHost::loadBlock(const uint8_t* bytes, int32_t size) {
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
    return entry_(selector, &recordPointer_);
}

int16_t SimulatedHost::execute(int32_t frame) {
    record_.part = frame;
    fill(frame, source_);
    return call(selectorExecute);
}

int16_t SimulatedHost::setup() { return call(selectorSetup); }

Handle HOSTCALL SimulatedHost::newHandle(int32_t size) {
    if (!current_ || size < 0) return nullptr;
    Block* b = new Block{std::calloc(size_t(size) + 1, 1), size};
    if (!b->data) {
        delete b;
        return nullptr;
    }
    current_->blocks_.push_back(b);
    return reinterpret_cast<Handle>(&b->data);
}

void HOSTCALL SimulatedHost::lockHandle(Handle) {
    if (current_) ++current_->locks_;
}

void HOSTCALL SimulatedHost::unlockHandle(Handle) {}

void* HOSTCALL SimulatedHost::getMainWindow() { return nullptr; }

uint8_t* HOSTCALL SimulatedHost::getFramePixels(FrameBuffer buffer) {
    return reinterpret_cast<HostFrameBuffer*>(buffer)->pixels.data();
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
    int32_t sampleSize = host->timeBase_.sampleSize > 0 ? host->timeBase_.sampleSize : 1;
    host->fill(frameTime / sampleSize, *reinterpret_cast<HostFrameBuffer*>(buffer));
    return 0;
}
