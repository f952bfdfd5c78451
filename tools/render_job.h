// One render, ready to run: the options, the show's bytes, the source and the sizes.
// A share of it runs in this process or in a worker process of its own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/frame_source.h"
#include "tools/progress.h"
#include "tools/render_options.h"

struct RenderJob {
    RenderOptions options;
    std::vector<uint8_t> show;
    FrameSource source;
    int32_t width = 0, height = 0;  // destination
    int32_t frameCount() const { return options.last - options.first + 1; }
    std::string frameFile(int32_t frame) const;
};

// A worker's raw frames through memory shared with the parent: the worker's n-th frame
// (top line first) goes into slot[n % 2], then one byte on readyFd; a slot is used
// again only after the parent has sent one byte back on freeFd for the frame it held.
struct FrameSlots {
    uint8_t* slot[2] = {nullptr, nullptr};
    int readyFd = -1, freeFd = -1;
};

// Renders frames first + offset, first + offset + stride, ... Raw sources come from
// rawIn and raw frames go to rawOut, or to slots when it is given; each finished
// frame is counted on progress and, in a worker, as one byte on doneFd. Returns the
// exit status; a failure names its frame on stderr.
int renderShare(RenderJob& job, int32_t offset, int32_t stride, std::FILE* rawIn, std::FILE* rawOut, int doneFd,
                Progress* progress, const FrameSlots* slots = nullptr);
// Splits the frames over jobs worker processes (Linux); returns the exit status.
int renderInWorkers(RenderJob& job, int32_t jobs, Progress& progress);
// Worker processes this system can run, at least 1.
int32_t availableCores();
