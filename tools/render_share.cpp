#include <cstring>

#include "engine/host_interface.h"
#include "engine/image.h"
#include "host/simulated_host.h"
#include "tools/render_job.h"
#include "tools/tool_common.h"

#if !defined(_WIN32)
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// The source is filled before every Execute, as the host does; the record's callBack
// (used only by Setup) has nothing more to add.
void sourceAlreadyFilled(int32_t, HostFrameBuffer&, void*) {}

bool writeRaw(HostFrameBuffer& frame, std::FILE* out, int32_t number, std::string& error) {
    // Top line first, as raw video pipes expect.
    const size_t bytes = size_t(frame.width()) * 4;
    for (int32_t y = frame.height() - 1; y >= 0; --y)
        if (std::fwrite(frame.row(y), 1, bytes, out) != bytes)
            return error = "stdout: frame " + std::to_string(number) + " could not be written", false;
    // Whole frames leave at once: a worker's reader waits for each before it sends more.
    if (std::fflush(out) != 0) return error = "stdout: frame " + std::to_string(number) + " could not be written", false;
    return true;
}

#if !defined(_WIN32)
// Waits until the slot for the worker's n-th frame is free, copies the frame into it
// top line first and tells the parent. A pipe that ends means the parent has stopped
// and said why.
bool writeSlot(HostFrameBuffer& frame, const FrameSlots& slots, int32_t n) {
    char token = 1;
    if (n >= 2) {
        ssize_t got;
        while ((got = read(slots.freeFd, &token, 1)) < 0 && errno == EINTR) {
        }
        if (got != 1) return false;
    }
    const size_t bytes = size_t(frame.width()) * 4;
    uint8_t* to = slots.slot[n % 2];
    for (int32_t y = frame.height() - 1; y >= 0; --y, to += bytes) std::memcpy(to, frame.row(y), bytes);
    ssize_t sent;
    while ((sent = write(slots.readyFd, &token, 1)) < 0 && errno == EINTR) {
    }
    return sent == 1;
}
#endif

bool writeFile(const RenderJob& job, HostFrameBuffer& frame, Image& image, int32_t number, std::string& error) {
    for (int32_t y = 0; y < frame.height(); ++y) image.setRow(y, frame.row(y));
    return writePictureFile(job.frameFile(number), image, job.options.targa, error);
}

}  // namespace

std::string RenderJob::frameFile(int32_t frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%05d.%s", int(frame), options.targa ? "tga" : "bmp");
    return options.outDir + name;
}

int renderShare(RenderJob& job, int32_t offset, int32_t stride, std::FILE* rawIn, std::FILE* rawOut, int doneFd,
                Progress* progress, const FrameSlots* slots) {
    const RenderOptions& o = job.options;
    std::string error;
    startEngine();
    if (!o.pictureFolder.empty() && !setPictureFolder(o.pictureFolder, error)) return fail(exitBadUsage, error);
    setMessageSubject(o.show);

    SimulatedHost host(xFilter);
    host.setTimeBase(o.scale, o.sampleSize);
    host.setTotal(o.length);
    host.setSizeFlags(o.sizeFlags);
    host.setFrameSize(job.source.width(), job.source.height());
    host.setDestinationSize(job.width, job.height);
    host.setClip(sourceAlreadyFilled, nullptr);
    host.loadBlock(job.show.data(), int32_t(job.show.size()));

    Image image(job.width, job.height, 32);
    if (!o.rawOut && !image.header) return fail(exitBadInput, "not enough memory for " + std::to_string(job.width) + "x" +
                                                                   std::to_string(job.height) + " frames");
    int32_t done = 0;
    for (int32_t frame = o.first + offset; frame <= o.last; frame += stride) {
        if (!job.source.fill(frame, host.source(), rawIn, error)) return fail(exitBadInput, error);
        int16_t result = host.execute(frame);
        if (result != 0)
            return fail(exitBadInput, o.show + ": frame " + std::to_string(frame) +
                                          " failed: the plug-in returned " + std::to_string(result));
#if !defined(_WIN32)
        if (slots) {
            if (!writeSlot(host.destination(), *slots, done)) return exitBadInput;
        } else
#endif
        {
            bool written = o.rawOut ? writeRaw(host.destination(), rawOut, frame, error)
                                    : writeFile(job, host.destination(), image, frame, error);
            if (!written) return fail(exitBadInput, error);
        }
        ++done;
        if (progress) progress->update(done);
#if !defined(_WIN32)
        if (doneFd >= 0) {
            char one = 1;
            if (write(doneFd, &one, 1) != 1) return exitBadInput;
        }
#else
        (void)doneFd, (void)slots;
#endif
    }
    if (rawOut && std::fflush(rawOut) != 0) return fail(exitBadInput, "stdout: the frames could not be written");
    return exitOk;
}
