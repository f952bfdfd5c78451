// xFilter: the plug-in's one entry point, and the glue between the host's record and
// the engine. Execute renders one frame; Setup edits the show.
#include "engine/host_entry.h"

#include <cstring>

#include "editor/editor_run.h"
#include "engine/frame_copy.h"
#include "engine/frame_renderer.h"
#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "platform/services.h"
#include "platform/window_layer.h"

HostCall hostCall;
int32_t frameRate100 = 3000;
Image workImage(16, 16, 8);

#if defined(_WIN32)
#define PLUGIN_EXPORT __declspec(dllexport)
#else
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#endif

namespace {

constexpr int32_t newBlockSize = 64000;
constexpr int16_t executeFailed = -1;  // the destination could not be rendered into

// A host's memory suite tells the size of every handle (getHandleSize), and that
// size bounds every read of the block. An older host tells nothing of it, so the
// entry also remembers the capacity of every block it made; of any other block only
// the size its own stored show claims is known.
struct KnownBlock {
    Handle handle;
    int32_t capacity;
};
KnownBlock knownBlocks[16];
int32_t knownBlockCount = 0;

void rememberBlock(Handle handle, int32_t capacity) {
    for (int32_t i = 0; i < knownBlockCount; ++i)
        if (knownBlocks[i].handle == handle) return void(knownBlocks[i].capacity = capacity);
    if (knownBlockCount == 16) {  // forget the oldest
        std::memmove(knownBlocks, knownBlocks + 1, sizeof knownBlocks - sizeof knownBlocks[0]);
        --knownBlockCount;
    }
    knownBlocks[knownBlockCount++] = KnownBlock{handle, capacity};
}

void forgetBlock(Handle handle) {
    for (int32_t i = 0; i < knownBlockCount; ++i)
        if (knownBlocks[i].handle == handle) {
            std::memmove(knownBlocks + i, knownBlocks + i + 1, sizeof knownBlocks[0] * size_t(knownBlockCount - i - 1));
            --knownBlockCount;
            return;
        }
}

int32_t blockCapacity(const MemorySuite& memory, Handle handle) {
    if (!handle || !*handle) return 0;
    if (memory.getHandleSize) {
        const int32_t size = memory.getHandleSize(handle);
        return size > 0 ? size : 0;
    }
    // What the stored show says was written there is all we know of a block of
    // unknown origin.
    int32_t size = blockSizeField(static_cast<const uint8_t*>(*handle), showHeaderSize);
    if (size < 0) size = 0;
    for (int32_t i = 0; i < knownBlockCount; ++i)
        if (knownBlocks[i].handle == handle) {
            // A show we wrote always fits its block; a larger one means the host has
            // since put another block under a handle we once knew.
            return size > knownBlocks[i].capacity ? size : knownBlocks[i].capacity;
        }
    return size;
}

VideoRecord* currentRecord() { return hostCall.record ? *hostCall.record : nullptr; }

const FrameBufferSuite* frameSuite(const VideoRecord& record) {
    return record.piSuites ? record.piSuites->frames : nullptr;
}

void takeTimeBase(const VideoRecord& record) {
    int32_t scale = record.tdb ? record.tdb->scale : 0;
    int32_t sampleSize = record.tdb ? record.tdb->sampleSize : 1;
    hostCall.sampleSize = sampleSize < 1 ? 1 : sampleSize;
    hostCall.scale = scale;
}

void startEngine() {
    if (showEngine) return;
    initWindowLayer(moduleHandle, "Trundlewick", 101);
    showEngine = new ShowEngine();
}

void stopEngine() {
    delete showEngine;
    showEngine = nullptr;
    shutdownWindowLayer();
}

// Field order from the record's size flags: 0 whole frame, 1 and 2 one field.
int32_t fieldModeFrom(int16_t sizeFlags) {
    if (sizeFlags & sizeFlagFieldUpperFirst) return 2;
    if (sizeFlags & sizeFlagFieldLowerFirst) return 1;
    return 0;
}

int16_t setup(VideoRecord& record) {
    takeTimeBase(record);
    startEngine();
    frameRate100 = frameRateFromTimeBase(hostCall.scale, hostCall.sampleSize);
    showEngine->showLength = record.total;
    const MemorySuite* memory = record.piSuites ? record.piSuites->memory : nullptr;
    if (record.specsHandle && memory) {
        memory->lockHandle(record.specsHandle);
        readShow(static_cast<const uint8_t*>(*record.specsHandle), blockCapacity(*memory, record.specsHandle), false);
        memory->unlockHandle(record.specsHandle);
    } else if (memory && memory->newHandle) {
        record.specsHandle = memory->newHandle(newBlockSize);
        if (record.specsHandle) rememberBlock(record.specsHandle, newBlockSize);
        showEngine->resetShow();
    }
    const bool ownWindowsOnly = record.version >= 1 && record.version <= 6;
    int16_t result = 1;  // discarded, or the editor could not open: the block stays
    if (runEditor(hostCall.hostMainWindow, ownWindowsOnly) == editorApplied) {
        if (storeShowInBlock(record)) result = 0;
        else showMessage("The show could not be stored: the host gave no block large enough.");
    }
    stopEngine();
    return result;
}

int16_t execute(VideoRecord& record) {
    startEngine();
    takeTimeBase(record);
    const FrameBufferSuite* frames = frameSuite(record);
    if (!frames || !record.destination) return executeFailed;
    FrameBounds bounds{};
    frames->getFrameBounds(record.destination, &bounds);
    int64_t width = int64_t(bounds.right) - bounds.left;
    int64_t height = int64_t(bounds.bottom) - bounds.top;
    int32_t rowStep = frames->getFrameRowBytes(record.destination);
    uint8_t* firstRow = frames->getFramePixels(record.destination);

    frameRate100 = frameRateFromTimeBase(hostCall.scale, hostCall.sampleSize);
    showEngine->showLength = record.total;
    int32_t fieldMode = fieldModeFrom(record.sizeFlags);

    const MemorySuite* memory = record.piSuites ? record.piSuites->memory : nullptr;
    if (record.specsHandle && memory) {
        memory->lockHandle(record.specsHandle);
        const uint8_t* block = static_cast<const uint8_t*>(*record.specsHandle);
        int32_t capacity = blockCapacity(*memory, record.specsHandle);
        if (block && blockChangeStamp(block, capacity) != showEngine->changeStamp) {
            readShow(block, capacity, false);
            ++hostCall.blockReads;
        }
        memory->unlockHandle(record.specsHandle);
    }

    // A destination the work image cannot match is left untouched: copying from a
    // work image of another size would hand the host garbage.
    if (width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide || !firstRow)
        return executeFailed;
    if (!workImage.allocate(int32_t(width), int32_t(height), 32)) return executeFailed;
    // A destination laid out like the work image's own rows is drawn into where it
    // lies: the work image lends it its header for the one render, and the frame is
    // not copied over afterwards.
    if (rowStep == workImage.rowBytes()) {
        uint8_t* own = workImage.pixels;
        workImage.pixels = firstRow;
        renderFrame(record.part, fieldMode, fieldMode != 2, workImage);
        workImage.pixels = own;
        return 0;
    }
    renderFrame(record.part, fieldMode, fieldMode != 2, workImage);

    int32_t bytes = int32_t(width) * 4;
    if (bytes > workImage.rowBytes()) bytes = workImage.rowBytes();
    for (int32_t i = 0; i < int32_t(height); ++i)
        std::memcpy(firstRow + int64_t(i) * rowStep, workImage.rowPointer(i), size_t(bytes));
    return 0;
}

}  // namespace

bool storeShowInBlock(VideoRecord& record) {
    const MemorySuite* memory = record.piSuites ? record.piSuites->memory : nullptr;
    if (!showEngine || !memory) return false;
    int32_t needed = showBlockSize();
    if (!record.specsHandle || blockCapacity(*memory, record.specsHandle) < needed) {
        // The show outgrew the block: the host makes it larger under the same handle,
        // or (an older host) keeps a larger one for us instead, and the old one goes.
        if (record.specsHandle && memory->setHandleSize) {
            if (memory->setHandleSize(record.specsHandle, needed) != 0) return false;
            rememberBlock(record.specsHandle, needed);
        } else {
            Handle larger = memory->newHandle ? memory->newHandle(needed) : nullptr;
            if (!larger) return false;
            Handle old = record.specsHandle;
            record.specsHandle = larger;
            rememberBlock(larger, needed);
            if (old && memory->disposeHandle) {
                forgetBlock(old);
                memory->disposeHandle(old);
            }
        }
    }
    memory->lockHandle(record.specsHandle);
    int32_t written = writeShow(static_cast<uint8_t*>(*record.specsHandle), blockCapacity(*memory, record.specsHandle));
    memory->unlockHandle(record.specsHandle);
    return written > 0;
}

int32_t frameRateFromTimeBase(int32_t scale, int32_t sampleSize) {
    if (sampleSize < 1) sampleSize = 1;
    // Signed 32-bit arithmetic as the host's own readouts use; the product wraps
    // only for time bases no host sends, and then wraps the same on every target.
    return int32_t(uint32_t(100) * uint32_t(scale)) / sampleSize;
}

namespace {

// The host's source buffer of the current call: its first row, row step and size.
struct SourceRows {
    const uint8_t* firstRow = nullptr;
    int32_t rowStep = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Reads the source buffer's layout, after asking the host for `frame` during Setup;
// false when there is no source or its size is outside what an Image can hold.
bool readSourceRows(int32_t frame, SourceRows& rows) {
    VideoRecord* record = currentRecord();
    if (!record || !record->source) return false;
    const FrameBufferSuite* frames = frameSuite(*record);
    if (!frames) return false;
    FrameBounds bounds{};
    frames->getFrameBounds(record->source, &bounds);
    if (hostCall.selector == selectorSetup && record->callBack) {
        record->callBack(frame * hostCall.sampleSize, record->source, &bounds, record->privateData);
        frames->getFrameBounds(record->source, &bounds);
    }
    int64_t width = int64_t(bounds.right) - bounds.left;
    int64_t height = int64_t(bounds.bottom) - bounds.top;
    rows.rowStep = frames->getFrameRowBytes(record->source);
    rows.firstRow = frames->getFramePixels(record->source);
    if (!rows.firstRow || width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide)
        return false;
    rows.width = int32_t(width);
    rows.height = int32_t(height);
    return true;
}

// Row by row; memmove because a host may hand the same buffer as source and destination.
// Rows already where they would go (a host drawing a frame in place) stay as they are.
void copySourceRows(const SourceRows& rows, Image& target) {
    const int32_t last = rows.height - 1;
    if (target.rowPointer(0) == rows.firstRow && target.rowPointer(last) == rows.firstRow + int64_t(last) * rows.rowStep)
        return;
    for (int32_t i = 0; i < rows.height; ++i) {
        const uint8_t* row = rows.firstRow + int64_t(i) * rows.rowStep;
        if (i + 2 < rows.height) prefetchOnce(row + 2 * int64_t(rows.rowStep), size_t(rows.width) * 4);
        std::memmove(target.rowPointer(i), row, size_t(rows.width) * 4);
    }
}

}  // namespace

bool fetchSourceFrame(int32_t frame, Image& target) {
    SourceRows rows;
    if (!readSourceRows(frame, rows)) return false;
    if (!target.allocate(rows.width, rows.height, 32)) return false;
    copySourceRows(rows, target);
    return true;
}

bool copyExecuteSourceInto(Image& target) {
    if (hostCall.selector != selectorExecute || target.depth() != 32) return false;
    SourceRows rows;
    if (!readSourceRows(0, rows) || rows.width != target.width() || rows.height != target.height()) return false;
    copySourceRows(rows, target);
    return true;
}

void detachLibrary() {
    if (showEngine) stopEngine();
}

extern "C" PLUGIN_EXPORT int16_t HOSTCALL xFilter(int16_t selector, VideoRecord** record) {
    VideoRecord* r = record ? *record : nullptr;
    if (!r) return 0;
    if (r->piSuites && r->piSuites->window && r->piSuites->window->getMainWindow)
        hostCall.hostMainWindow = r->piSuites->window->getMainWindow();
    hostCall.selector = selector;
    hostCall.record = record;
    int16_t result = 0;
    if (selector == selectorExecute) result = execute(*r);
    if (selector == selectorSetup) result = setup(*r);
    // The record belongs to this call only: nothing may reach it once the host has it back.
    hostCall.record = nullptr;
    return result;
}
