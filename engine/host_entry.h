// Values of the host's current call and the glue between its frame buffers and Images.
#pragma once
#include <cstdint>

#include "engine/host_interface.h"
#include "engine/image.h"

struct EditorWindow;

// Process-wide values of the current host call; one set for the library.
struct HostCall {
    int32_t selector = -1;            // the 16-bit selector sign-extended
    VideoRecord** record = nullptr;   // the record handle of the current call
    int32_t sampleSize = 1;           // time units per frame, at least 1
    int32_t scale = 0;                // time units per second
    void* hostMainWindow = nullptr;
    EditorWindow* editorWindow = nullptr;  // while a Setup runs
    int32_t blockReads = 0;           // stored shows read by Execute, for the tests
};

extern HostCall hostCall;
// Frame rate in hundredths of frames per second: 3000 when the library loads.
extern int32_t frameRate100;
// The image Execute renders into, reallocated to the destination's size.
extern Image workImage;

// 100 x scale / sampleSize with sampleSize raised to 1, in 32-bit integer arithmetic.
int32_t frameRateFromTimeBase(int32_t scale, int32_t sampleSize);

// Copies the clip's frame into target as 32-bit pixels; during Setup the host's
// callBack first fills the source with that frame.
bool fetchSourceFrame(int32_t frame, Image& target);

// During Execute, copies the host's source frame straight into a 32-bit target of
// the same size (what fetching and resampling it would give); false, touching
// nothing, at any other time or size.
bool copyExecuteSourceInto(Image& target);

// Writes the engine's show into the record's settings block, asking the host for a
// larger block when the show does not fit; false when no block could hold it.
bool storeShowInBlock(VideoRecord& record);

// What the library does on process detach: the engine goes, the window layer shuts down.
void detachLibrary();
