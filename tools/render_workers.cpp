// Worker processes: the engine is one per process, so parallel rendering forks.
// Worker k renders frames first + k, first + k + N, ... Raw sources travel through
// one pipe per worker. Raw frames stay in memory shared with the parent, two slots per
// worker: a byte on the worker's pipe says a frame is ready, and the parent, taking
// the frames in their order, writes it out and sends a byte back to free its slot.
// Every finished frame file is one byte on a shared pipe for the progress bar.
#include "tools/render_job.h"
#include "tools/tool_common.h"

#if defined(_WIN32)

int32_t availableCores() { return 1; }
int renderInWorkers(RenderJob& job, int32_t, Progress& progress) {
    return renderShare(job, 0, 1, stdin, stdout, -1, &progress);
}

#else

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool readFull(int fd, uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = read(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n, count -= size_t(n);
    }
    return true;
}

bool writeFull(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n, count -= size_t(n);
    }
    return true;
}

template <typename Fds>
void closeAll(Fds& fds) {
    for (int& fd : fds)
        if (fd >= 0) close(fd), fd = -1;
}

}  // namespace

int32_t availableCores() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : int32_t(n);
}

int renderInWorkers(RenderJob& job, int32_t jobs, Progress& progress) {
    const RenderOptions& o = job.options;
    const bool rawIn = o.source == SourceKind::raw, rawOut = o.rawOut;
    std::fflush(nullptr);
    signal(SIGPIPE, SIG_IGN);
    int done[2];
    if (pipe(done) != 0) return fail(exitBadInput, "cannot start worker processes");
    // Two frame slots per worker, shared with the workers before they are forked.
    const size_t frameBytes = size_t(job.width) * size_t(job.height) * 4;
    const size_t slotsBytes = rawOut ? frameBytes * 2 * size_t(jobs) : 0;
    uint8_t* slots = nullptr;
    if (rawOut) {
        void* shared = mmap(nullptr, slotsBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            close(done[0]), close(done[1]);
            return fail(exitBadInput, "not enough memory for " + std::to_string(job.width) + "x" +
                                          std::to_string(job.height) + " frames");
        }
        slots = static_cast<uint8_t*>(shared);
    }
    auto slot = [&](int32_t k, int32_t n) { return slots + frameBytes * size_t(2 * k + n % 2); };
    std::vector<int> toWorker(size_t(jobs), -1), fromWorker(size_t(jobs), -1), freeSlot(size_t(jobs), -1);
    std::vector<pid_t> workers;
    for (int32_t k = 0; k < jobs; ++k) {
        int in[2] = {-1, -1}, out[2] = {-1, -1}, back[2] = {-1, -1};
        if (rawIn && pipe(in) != 0) break;
        if (rawOut && pipe(out) != 0) {
            closeAll(in);
            break;
        }
        if (rawOut && pipe(back) != 0) {
            closeAll(in), closeAll(out);
            break;
        }
        // Whole source frames are megabytes: a larger pipe lets them cross in fewer steps.
        if (in[1] >= 0) fcntl(in[1], F_SETPIPE_SZ, 1 << 20);
        pid_t pid = fork();
        if (pid < 0) {
            closeAll(in), closeAll(out), closeAll(back);
            break;
        }
        if (pid == 0) {
            close(done[0]);
            closeAll(toWorker);
            closeAll(fromWorker);
            closeAll(freeSlot);
            std::FILE* input = nullptr;
            FrameSlots mine;
            if (rawIn) close(in[1]), input = fdopen(in[0], "rb");
            if (rawOut) {
                close(out[0]), close(back[1]);
                mine.slot[0] = slot(k, 0), mine.slot[1] = slot(k, 1);
                mine.readyFd = out[1], mine.freeFd = back[0];
            }
            int status = renderShare(job, k, jobs, input, nullptr, rawIn || rawOut ? -1 : done[1], nullptr,
                                     rawOut ? &mine : nullptr);
            std::fflush(stderr);
            _exit(status);
        }
        workers.push_back(pid);
        if (rawIn) close(in[0]), toWorker[size_t(k)] = in[1];
        if (rawOut) close(out[1]), close(back[0]), fromWorker[size_t(k)] = out[0], freeSlot[size_t(k)] = back[1];
    }
    close(done[1]);
    int status = exitOk;
    if (int32_t(workers.size()) < jobs) status = fail(exitBadInput, "cannot start worker processes");

    const int32_t count = job.frameCount();
    if (status == exitOk && (rawIn || rawOut)) {
        std::vector<uint8_t> in(rawIn ? size_t(job.source.width()) * size_t(job.source.height()) * 4 : 0);
        auto feed = [&](int32_t i) {
            if (std::fread(in.data(), 1, in.size(), stdin) != in.size()) {
                fail(exitBadInput, "stdin: frame " + std::to_string(o.first + i) + " is missing or short (raw frames of " +
                                       std::to_string(job.source.width()) + "x" + std::to_string(job.source.height()) +
                                       " are " + std::to_string(in.size()) + " bytes)");
                return false;
            }
            return writeFull(toWorker[size_t(i % jobs)], in.data(), in.size());
        };
        for (int32_t i = 0; rawIn && i < jobs && i < count && status == exitOk; ++i)
            if (!feed(i)) status = exitBadInput;
        for (int32_t i = 0; i < count && status == exitOk; ++i) {
            if (rawOut) {
                // A worker that stopped has said why; its pipe simply ends.
                const int32_t k = i % jobs, n = i / jobs;
                uint8_t token = 0;
                if (!readFull(fromWorker[size_t(k)], &token, 1)) status = exitBadInput;
                else if (std::fwrite(slot(k, n), 1, frameBytes, stdout) != frameBytes)
                    status = fail(exitBadInput, "stdout: frame " + std::to_string(o.first + i) + " could not be written");
                // A worker past its last frame no longer listens; that is no fault.
                else if (!writeFull(freeSlot[size_t(k)], &token, 1) && errno != EPIPE) status = exitBadInput;
            }
            if (status == exitOk && rawIn && i + jobs < count && !feed(i + jobs)) status = exitBadInput;
            progress.update(i + 1);
        }
        if (status == exitOk && rawOut && std::fflush(stdout) != 0)
            status = fail(exitBadInput, "stdout: the frames could not be written");
    } else if (status == exitOk) {
        char bytes[256];
        int32_t finished = 0;
        ssize_t n;
        while ((n = read(done[0], bytes, sizeof bytes)) != 0) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            finished += int32_t(n);
            progress.update(finished);
        }
    }
    close(done[0]);
    closeAll(toWorker);
    closeAll(fromWorker);
    closeAll(freeSlot);
    if (status != exitOk)
        for (pid_t pid : workers) kill(pid, SIGTERM);
    for (pid_t pid : workers) {
        int code = 0;
        while (waitpid(pid, &code, 0) < 0 && errno == EINTR) {
        }
        if (status == exitOk && !(WIFEXITED(code) && WEXITSTATUS(code) == 0))
            status = WIFEXITED(code) ? WEXITSTATUS(code) : exitBadInput;
    }
    if (slots) munmap(slots, slotsBytes);
    return status;
}

#endif
