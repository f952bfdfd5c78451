// Worker processes: the engine is one per process, so parallel rendering forks.
// Worker k renders frames first + k, first + k + N, ... and says when each is done;
// the parent takes the frames in their order. Raw frames, both ways, stay in memory
// shared with the parent (two slots per worker each way, mapped before the fork). A
// raw input is read by a reader process of its own straight into the workers' input
// slots, so that reading stdin goes on while the parent writes frames to stdout: a
// pipe's producer and its consumer both keep moving, and neither waits for the other
// through the tool. The parent writes each output slot straight to stdout. A worker
// renders from its input slot into its output slot, or, when the frames keep their
// size, in the input slot itself, which is then the output slot; a raw frame's bytes
// are copied once on their way in and once on their way out. An input slot is
// refilled only once its frame has been written. Only
// one-byte tokens cross the pipes. A worker that fails leaves its message in shared
// memory; the parent prints it once, with its frame.
#include "tools/render_job.h"
#include "tools/interrupts.h"
#include "tools/tool_common.h"

#if defined(_WIN32)

int32_t availableCores() { return 1; }
int renderInWorkers(RenderJob& job, int32_t, Progress& progress, ShareOutcome& outcome) {
    return renderShare(job, 0, 1, nullptr, &progress, outcome);
}

#else

#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace {

constexpr size_t errorBytes = 1024;  // a worker's message, zero-terminated

template <typename Fds>
void closeAll(Fds& fds) {
    for (int& fd : fds)
        if (fd >= 0) close(fd), fd = -1;
}

// Memory shared with the workers; released when the render ends.
struct SharedMemory {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    bool map(size_t count) {
        void* shared = mmap(nullptr, count, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) return false;
        bytes = static_cast<uint8_t*>(shared), size = count;
        return true;
    }
    ~SharedMemory() {
        if (bytes) munmap(bytes, size);
    }
};

// How the raw input ended, told by the reader (in shared memory) before it stops.
struct InputEnd {
    std::atomic<int32_t> ended{0};  // 1: stdin ended before the frames wanted
    std::atomic<int32_t> frames{0};  // the whole frames it held
    std::atomic<int64_t> partialBytes{0};  // bytes of the frame in which it ended
};
constexpr size_t headerBytes = 4096;  // the slots after it start on a page
static_assert(sizeof(InputEnd) <= headerBytes, "the input's end fits before the slots");

std::string stoppedText(int code) {
    if (WIFSIGNALED(code)) return "the worker rendering it stopped on signal " + std::to_string(WTERMSIG(code));
    return "the worker rendering it stopped with status " + std::to_string(WIFEXITED(code) ? WEXITSTATUS(code) : -1);
}

// A slot seen as the host's rows: a worker renders from and into its slots, and raw
// frames move straight between them and the pipes.
HostFrameBuffer slotRows(uint8_t* slot, int32_t width, int32_t height) {
    HostFrameBuffer rows;
    rows.outside = slot, rows.bounds = FrameBounds{0, 0, width, height}, rows.rowBytes = width * 4;
    return rows;
}

// The reader process: stdin's frames in order, each into its worker's input slot,
// then that worker's go token. Frame j's slot is the one frame j - 2N used, so from
// the third round on it waits for the parent's token saying that frame was taken.
// It reads no byte past the frames wanted: the parent looks at what follows.
template <typename Slot>
int readFrames(int32_t count, int32_t jobs, int32_t width, int32_t height, Slot slot, const std::vector<int>& go,
               int takenFd, InputEnd& end) {
    const size_t frameBytes = size_t(width) * size_t(height) * 4;
    for (int32_t j = 0; j < count; ++j) {
        char token;
        if (j >= 2 * jobs && read(takenFd, &token, 1) != 1) break;  // the parent stopped: it says why
        HostFrameBuffer rows = slotRows(slot(j), width, height);
        size_t got = moveRawRows(0, rows, true);
        if (interruptSignal()) return interruptStatus();
        if (got != frameBytes) {
            end.frames = j, end.partialBytes = int64_t(got), end.ended = 1;
            break;
        }
        char one = 1;
        if (write(go[size_t(j % jobs)], &one, 1) != 1) {
            // A worker that stopped is found by the parent when its frame is due.
        }
    }
    return exitOk;
}

}  // namespace

int32_t availableCores() {
    // The cores this process may run on (taskset, a container's CPU set), else all.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) return CPU_COUNT(&allowed);
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : int32_t(n);
}

int renderInWorkers(RenderJob& job, int32_t jobs, Progress& progress, ShareOutcome& outcome) {
    const RenderOptions& o = job.options;
    const bool rawIn = o.source == SourceKind::raw, rawOut = o.rawOut;
    std::fflush(nullptr);
    signal(SIGPIPE, SIG_IGN);
    const size_t inBytes = rawIn ? size_t(job.source.width()) * size_t(job.source.height()) * 4 : 0;
    // Raw frames of one size both ways are drawn where they came in, and go out from
    // there: the frame's bytes are then not copied within the tool at all.
    const bool inPlace = rawIn && rawOut && job.source.width() == job.width && job.source.height() == job.height;
    const size_t frameBytes = size_t(job.width) * size_t(job.height) * 4;
    const size_t outBytes = rawOut && !inPlace ? frameBytes : 0;
    const size_t perWorker = 2 * (inBytes + outBytes) + errorBytes;
    SharedMemory shared;
    if (!shared.map(headerBytes + perWorker * size_t(jobs)))
        return outcome.error = "not enough memory for " + std::to_string(jobs) + " workers' frames",
               outcome.status = exitBadInput;
    InputEnd& inputEnd = *new (shared.bytes) InputEnd;
    auto area = [&](int32_t k) { return shared.bytes + headerBytes + perWorker * size_t(k); };
    auto inSlot = [&](int32_t k, int32_t n) { return area(k) + inBytes * size_t(n % 2); };
    auto outSlot = [&](int32_t k, int32_t n) {
        return inPlace ? inSlot(k, n) : area(k) + 2 * inBytes + outBytes * size_t(n % 2);
    };
    auto errorText = [&](int32_t k) { return reinterpret_cast<char*>(area(k) + 2 * (inBytes + outBytes)); };

    std::vector<int> go(size_t(jobs), -1), done(size_t(jobs), -1);
    std::vector<pid_t> workers;
    for (int32_t k = 0; k < jobs; ++k) {
        int toWorker[2] = {-1, -1}, fromWorker[2] = {-1, -1};
        if (pipe(toWorker) != 0) break;
        if (pipe(fromWorker) != 0) {
            closeAll(toWorker);
            break;
        }
        pid_t pid = fork();
        if (pid < 0) {
            closeAll(toWorker), closeAll(fromWorker);
            break;
        }
        if (pid == 0) {
            closeAll(go), closeAll(done);
            close(toWorker[1]), close(fromWorker[0]);
            WorkerLink link;
            for (int32_t n = 0; n < 2; ++n) link.in[n] = inSlot(k, n), link.out[n] = outSlot(k, n);
            link.goFd = toWorker[0], link.doneFd = fromWorker[1];
            ShareOutcome mine;
            int status = renderShare(job, k, jobs, &link, nullptr, mine);
            if (!mine.error.empty()) std::snprintf(errorText(k), errorBytes, "%s", mine.error.c_str());
            std::fflush(stderr);
            _exit(status);
        }
        workers.push_back(pid);
        close(toWorker[0]), close(fromWorker[1]);
        go[size_t(k)] = toWorker[1], done[size_t(k)] = fromWorker[0];
    }
    int status = exitOk;
    if (int32_t(workers.size()) < jobs)
        status = exitBadInput, outcome.error = "cannot start " + std::to_string(jobs) + " worker processes";

    const int32_t count = job.frameCount();
    // A raw input has a reader of its own; it alone holds the go pipes then, so that
    // workers waiting for frames the input does not hold see their pipe end.
    pid_t reader = -1;
    int taken = -1;  // to the reader: one token per frame taken, its input slot free
    if (status == exitOk && rawIn) {
        int toReader[2] = {-1, -1};
        if (pipe(toReader) == 0 && (reader = fork()) == 0) {
            closeAll(done), close(toReader[1]);
            auto slot = [&](int32_t j) { return inSlot(j % jobs, j / jobs); };
            _exit(readFrames(count, jobs, job.source.width(), job.source.height(), slot, go, toReader[0], inputEnd));
        }
        if (reader < 0) {
            closeAll(toReader);
            status = exitBadInput, outcome.error = "cannot start the process reading stdin";
        } else {
            close(toReader[0]), taken = toReader[1];
        }
        closeAll(go);
    }
    int32_t failedWorker = -1;
    for (int32_t i = 0; i < count && status == exitOk; ++i) {
        if (interruptSignal()) break;
        const int32_t k = i % jobs, n = i / jobs;
        char token;
        ssize_t got = read(done[size_t(k)], &token, 1);
        if (got != 1) {
            // Past the input's end the worker, given no frame, has stopped.
            if (rawIn && inputEnd.ended && i >= inputEnd.frames) {
                outcome.inputEnded = true, outcome.partialBytes = size_t(inputEnd.partialBytes);
            } else if (!interruptSignal()) {
                failedWorker = k, status = exitBadInput;
            }
            break;
        }
        HostFrameBuffer rows = slotRows(outSlot(k, n), job.width, job.height);
        if (rawOut && moveRawRows(1, rows, false) != frameBytes) {
            if (!interruptSignal())
                status = exitBadInput, outcome.error = "stdout: frame " + std::to_string(o.first + i) +
                                                       " could not be written";
            break;
        }
        outcome.rendered = i + 1;
        progress.update(i + 1);
        char one = 1;
        if (rawIn) {
            if (i + 2 * jobs < count && write(taken, &one, 1) != 1) {
                // A reader that stopped has told why in shared memory, or was interrupted.
            }
        } else if (rawOut) {
            // A worker past its last frame no longer listens; that is no fault.
            if (write(go[size_t(k)], &one, 1) != 1 && errno != EPIPE && errno != EINTR)
                status = exitBadInput, outcome.error = "frame " + std::to_string(o.first + i + jobs) +
                                                       ": cannot reach the worker rendering it";
        }
    }
    // Workers and the reader waiting for frames that will not come see their pipe end.
    closeAll(go);
    if (taken >= 0) close(taken);
    const bool interrupted = interruptSignal() != 0;
    if (status != exitOk || interrupted) {
        for (pid_t pid : workers) kill(pid, SIGTERM);
        if (reader > 0) kill(reader, SIGTERM);
    }
    for (size_t k = 0; k < workers.size(); ++k) {
        int code = 0;
        while (waitpid(workers[k], &code, 0) < 0 && errno == EINTR) {
        }
        if (int32_t(k) == failedWorker && outcome.error.empty()) {
            outcome.error = errorText(int32_t(k));
            if (outcome.error.empty())
                outcome.error = "frame " + std::to_string(o.first + outcome.rendered) + ": " + stoppedText(code);
        }
    }
    if (reader > 0) {
        int code = 0;
        while (waitpid(reader, &code, 0) < 0 && errno == EINTR) {
        }
    }
    closeAll(done);
    if (interrupted) status = interruptStatus();
    return outcome.status = status;
}

#endif
