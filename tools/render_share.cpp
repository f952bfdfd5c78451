#include <cstring>

#include "engine/host_interface.h"
#include "engine/image.h"
#include "engine/show_engine.h"
#include "host/simulated_host.h"
#include "tools/interrupts.h"
#include "tools/render_job.h"
#include "tools/tool_common.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

// The source is filled before every Execute, as the host does; the record's callBack
// (used only by Setup) has nothing more to add.
void sourceAlreadyFilled(int32_t, HostFrameBuffer&, void*) {}

std::string frameText(int32_t frame) { return "frame " + std::to_string(frame); }


// Top line first, as raw video pipes expect.
bool writeRaw(HostFrameBuffer& frame, std::vector<uint8_t>& whole, std::FILE* out, int32_t number, std::string& error) {
#if defined(_WIN32)
    copyToRaw(frame, whole.data());
    bool ok = std::fwrite(whole.data(), 1, whole.size(), out) == whole.size() && std::fflush(out) == 0;
#else
    (void)out, (void)whole;
    bool ok = moveRawRows(1, frame, false) == size_t(frame.width()) * size_t(frame.height()) * 4;
#endif
    if (!ok) error = "stdout: " + frameText(number) + " could not be written";
    return ok;
}

bool writeFile(const RenderJob& job, HostFrameBuffer& frame, Image& image, int32_t number, std::string& error) {
    for (int32_t y = 0; y < frame.height(); ++y) image.setRow(y, frame.row(y));
    if (writePictureFile(job.frameFile(number), image, job.options.format, error)) return true;
    error = frameText(number) + ": " + error;
    return false;
}

#if !defined(_WIN32)
// One byte each way; false when the other side has gone (or a signal came).
bool waitToken(int fd) {
    char token;
    return read(fd, &token, 1) == 1;
}
bool sendToken(int fd) {
    char token = 1;
    return write(fd, &token, 1) == 1;
}
#endif

}  // namespace

std::string RenderJob::frameFile(int32_t frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%05d.%s", int(frame), formatExtension(options.format));
    return options.outDir + name;
}

bool startRender(RenderJob& job, SimulatedHost& host, std::string& error) {
    const RenderOptions& o = job.options;
    startEngine();
    setStage(o.aspect);
    // The order of the two fields in time is the one asked for, whatever the
    // machine's settings say.
    showEngine->fieldSwap = o.fields == FieldOrder::upper;
    showEngine->flopTopField = false;
    // Pictures come from beside the show, the current folder and --pictures only, and
    // each missing one has been said once already: the settings' picture folder and
    // picture error messages would make the render depend on the machine and repeat
    // the warning in every worker.
    if (!setPictureFolder(o.pictureFolder, error)) return false;
    showEngine->showPictureErrors = false;
    setMessageSubject(o.show);
    host.setTimeBase(o.scale, o.sampleSize);
    host.setTotal(o.length);
    host.setFrameSize(job.source.width(), job.source.height());
    host.setDestinationSize(job.width, job.height);
    host.setClip(sourceAlreadyFilled, nullptr);
    host.loadBlock(job.show.data(), int32_t(job.show.size()));
    return true;
}

int renderShare(RenderJob& job, int32_t offset, int32_t stride, const WorkerLink* link, Progress* progress,
                ShareOutcome& outcome) {
    const RenderOptions& o = job.options;
    const bool rawIn = o.source == SourceKind::raw;
    std::string error;
    SimulatedHost host(xFilter);
    if (!startRender(job, host, error)) return outcome.error = error, outcome.status = exitBadUsage;

    Image image(job.width, job.height, 32);
    if (!o.rawOut && !image.header)
        return outcome.error = "not enough memory for " + std::to_string(job.width) + "x" + std::to_string(job.height) +
                               " frames", outcome.status = exitBadInput;
    const size_t sourceBytes = size_t(job.source.width()) * size_t(job.source.height()) * 4;
#if defined(_WIN32)
    // Whole raw frames of this process, read and written in one piece each.
    std::vector<uint8_t> rawSource(rawIn && !link ? sourceBytes : 0);
    std::vector<uint8_t> rawResult(o.rawOut && !link ? size_t(job.width) * size_t(job.height) * 4 : 0);
#else
    std::vector<uint8_t> rawResult;  // rows go to the pipe straight from the frame
#endif
    int32_t n = 0;
    for (int32_t frame = o.first + offset; frame <= o.last; frame += stride, ++n) {
        if (interruptSignal()) return outcome.status = interruptStatus();
#if !defined(_WIN32)
        // The parent stopping (its pipe ends) is no fault of ours: it reports why.
        if (link && (rawIn || (o.rawOut && n >= 2)) && !waitToken(link->goFd))
            return outcome.status = interruptSignal() ? interruptStatus() : exitOk;
#endif
        if (rawIn && link) {
            host.source().outside = link->in[n % 2];
        } else if (rawIn) {
#if defined(_WIN32)
            size_t got = std::fread(rawSource.data(), 1, sourceBytes, stdin);
            copyRawFrame(rawSource.data(), host.source());
#else
            size_t got = moveRawRows(0, host.source(), true);
#endif
            if (interruptSignal()) return outcome.status = interruptStatus();
            if (got != sourceBytes) {
                outcome.inputEnded = true, outcome.partialBytes = got;
                return outcome.status = exitOk;
            }
        } else if (!job.source.fill(frame, host.source(), error)) {
            return outcome.error = error, outcome.status = exitBadInput;
        }
        if (link && o.rawOut) host.destination().outside = link->out[n % 2];
        int16_t result = o.fields == FieldOrder::none ? host.execute(frame) : host.executeFields(frame);
        if (result != 0)
            return outcome.error = o.show + ": " + frameText(frame) + " failed: the plug-in returned " +
                                   std::to_string(result), outcome.status = exitBadInput;
        if (link && o.rawOut) {
            // The frame is in its slot already.
        } else if (o.rawOut ? !writeRaw(host.destination(), rawResult, stdout, frame, error)
                            : !writeFile(job, host.destination(), image, frame, error)) {
            return outcome.error = error, outcome.status = exitBadInput;
        }
        ++outcome.rendered;
        if (progress) progress->update(outcome.rendered);
#if !defined(_WIN32)
        if (link && !sendToken(link->doneFd)) return outcome.status = interruptSignal() ? interruptStatus() : exitOk;
#endif
    }
    return outcome.status = exitOk;
}
