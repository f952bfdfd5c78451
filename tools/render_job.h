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
    int32_t showLength = 0;         // frames of the show; 0 when it tells none
    int32_t frameCount() const { return options.last - options.first + 1; }
    std::string frameFile(int32_t frame) const;
};

// How a share of the frames ended. Nothing in it has been printed yet: the process
// that started the render reports it, once.
struct ShareOutcome {
    int status = 0;            // an exit status; 128 + the signal when interrupted
    int32_t rendered = 0;      // frames finished, counted in order from the first
    bool inputEnded = false;   // the raw input ended before the next frame
    size_t partialBytes = 0;   // bytes of the frame in which it ended
    std::string error;         // a failure, naming the frame it concerns
};

// A worker's link to the parent. Raw frames stay in memory shared with it, two slots
// each way, laid out as the host's rows (bottom line first), so that the worker
// renders from and into them; the worker's n-th frame uses slot n % 2. Tokens are one
// byte: on goFd the parent says that input n is in in[n % 2] and that out[n % 2] is
// free again (the worker waits for it before every frame when the input is raw, and
// before its third and later frames when only the output is); on doneFd the worker
// says that frame n is finished, its output in out[n % 2].
struct WorkerLink {
    uint8_t* in[2] = {nullptr, nullptr};
    uint8_t* out[2] = {nullptr, nullptr};
    int goFd = -1, doneFd = -1;
};

// Reads the show (a show file or JSON), settles the frames and the stage and warns
// about each picture that cannot be read, as a render does before its first frame.
// Returns -1 to go on, else the exit status (the error said).
int loadRenderShow(RenderOptions& options, RenderJob& job);

// Starts the engine as the options say (stage, field options, picture folder) and
// sets the host up for the job with its show. False with a one-line error.
class SimulatedHost;
bool startRender(RenderJob& job, SimulatedHost& host, std::string& error);

// Renders frames first + offset, first + offset + stride, ... Without a link, raw
// frames come from stdin and go to stdout. Returns outcome.status.
int renderShare(RenderJob& job, int32_t offset, int32_t stride, const WorkerLink* link, Progress* progress,
                ShareOutcome& outcome);
// Splits the frames over jobs worker processes (Linux); returns outcome.status.
int renderInWorkers(RenderJob& job, int32_t jobs, Progress& progress, ShareOutcome& outcome);
// Worker processes this system can run, at least 1.
int32_t availableCores();
