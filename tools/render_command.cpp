// trundlewick render: every frame of a show through the plug-in's own Execute.
#include <filesystem>

#include "tools/interrupts.h"
#include "tools/render_job.h"
#include "tools/show_json.h"
#include "tools/show_pictures.h"
#include "tools/tool_common.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const char renderUsage[] =
    "usage: trundlewick render SHOW.twk|SHOW.json -o OUTDIR [options]\n"
    "Renders the show's frames as the host would and writes OUTDIR/frame_NNNNN.bmp.\n"
    "  -o, --out DIR            folder for the frames (made when missing)\n"
    "  --size WxH               destination size (default: the source's, else 720x480)\n"
    "  --aspect 4:3|16:9        the stage the show's coordinates are on: 640x480 or\n"
    "                           853x480 (default: the JSON's \"aspect\", else 4:3)\n"
    "  --frames A:B, --frames N frames A to B, or frame N (default: the whole show)\n"
    "  --length N               frames in the clip (default: B + 1)\n"
    "  --rate R                 frame rate, NUM/DEN or decimal (default 30000/1001; 29.97 too)\n"
    "  --background PICTURE     one picture under every frame (PNG, BMP, Targa, ...)\n"
    "  --clip PATTERN           a picture per frame, printf-style: in/%05d.bmp\n"
    "  --start-number N         the --clip file number of frame 0 (default 0; ffmpeg's is 1)\n"
    "  --pattern NAME           a generated source: moving, gradient or bars\n"
    "  --raw-in                 raw 32-bit blue-green-red-alpha frames of --size on stdin\n"
    "  --raw-out                raw frames of the same kind on stdout instead of files\n"
    "  --fields none|upper|lower  interlaced: both fields of every frame at their own\n"
    "                           times (upper: the top line's field first), interleaved\n"
    "  --pictures DIR           where to look for pictures (after beside the show and\n"
    "                           the current folder)\n"
    "  --format bmp|tga|png     frame files (default bmp)\n"
    "  --jobs N                 worker processes (default: one per core it may use)\n"
    "  --strict                 a missing picture or a clip that ends early is an error\n"
    "  --quiet                  no progress bar and no summary\n"
    "Without a source option every source frame is opaque black. --option=value works too.\n"
    "A pipe with ffmpeg:\n"
    "  ffmpeg -i in.mp4 -f rawvideo -pix_fmt bgra - |\n"
    "    trundlewick render show.twk --raw-in --raw-out --size 1920x1080 --rate 30000/1001 |\n"
    "    ffmpeg -f rawvideo -pix_fmt bgra -s 1920x1080 -r 30000/1001 -i - \\\n"
    "      -c:v libx264 -preset veryfast -pix_fmt yuv420p out.mp4\n";

// Returns -1 to go on, like the parser that calls it. Black stands for no source chosen yet, so
// the first source option is accepted, and so is the same one again, where the later value counts.
// A different second one, such as --pattern after --clip, is refused.
int chooseSource(RenderOptions& o, SourceKind kind, const std::string& option) {
    if (o.source != SourceKind::black && o.source != kind)
        return fail(exitBadUsage, option + " cannot be combined with another source option");
    o.source = kind;
    return -1;
}

std::string plural(int64_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// A warning, or with --strict an error: the exit status that follows from it.
int warnOrFail(const RenderOptions& o, const std::string& text) {
    if (o.strict) return fail(exitBadInput, text + " (--strict)");
    warn(text);
    return exitOk;
}

// One file made and removed: a folder that cannot take the frames is found before
// the first frame, not at it.
bool folderWritable(const std::string& folder, std::string& error) {
    const std::string probe = folder + "/.trundlewick-probe";
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return error = folder + ": cannot write into the folder: " + std::strerror(errno), false;
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

// This only decides the wording of a warning in checkRawRest. If fstat fails, the input counts as
// no pipe.
bool stdinIsPipe() {
#if defined(_WIN32)
    return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_PIPE;
#else
    struct stat info {};
    return fstat(0, &info) == 0 && S_ISFIFO(info.st_mode);
#endif
}

// After the last frame: what a raw input holds beyond it, read at most one frame on.
// Returns the exit status: a length that is not whole frames is an error with --strict.
int checkRawRest(const RenderOptions& o, const RenderJob& job, int32_t showLength) {
    // Works only if stdin stands right after frame o.last, so that the next byte begins a new
    // frame. For 720x480 a frame is 1382400 bytes.
    const size_t frameBytes = size_t(job.source.width()) * size_t(job.source.height()) * 4;
    std::vector<uint8_t> rest(frameBytes);
    size_t got = std::fread(rest.data(), 1, rest.size(), stdin);
    if (got == 0) return exitOk;
    // Less than a frame is left over, which usually means that --size does not fit the stream.
    // This is tested before the length of the show, so it is reported for a partial --frames range
    // too.
    if (got < frameBytes)
        return warnOrFail(o, "stdin: the raw input ends " + plural(int64_t(got), "byte") + " into the frame after frame " +
                                 std::to_string(o.last) + ": its length is not a whole number of " +
                                 std::to_string(job.source.width()) + "x" + std::to_string(job.source.height()) +
                                 " frames (" + std::to_string(frameBytes) + " bytes each)");
    // A further frame is worth a warning only when the render reached the show's end. With 100
    // frames in the show and --frames 0:49, 50 is less than 100 and the rest was left out on
    // purpose. Extra frames stay a warning even with --strict.
    if (showLength >= 1 && o.last + 1 >= showLength)
        warn("stdin: the raw input is longer than the show (" + plural(showLength, "frame") +
             "): the frames after frame " + std::to_string(o.last) + " are not rendered" +
             (stdinIsPipe() ? ", and the program feeding the pipe sees it break (ffmpeg's -frames:v " +
                                  std::to_string(o.last - o.first + 1) + " sends only the frames rendered)"
                            : std::string()));
    return exitOk;
}

}  // namespace

// Returns -1 when the options are ready for runRender, otherwise the exit status to end with.
// Options may come in any order, so rules that involve two of them, such as --raw-in with --size,
// are checked after the loop.
int parseRenderOptions(int argc, char** argv, int start, RenderOptions& o) {
    ArgumentReader args(argc, argv, start);
    std::string a, v;
    bool sizeGiven = false;
    while (args.next(a)) {
        // Only the source options change this, through chooseSource; the test at the end of the
        // loop then stops on a conflict. The other branches return their errors directly.
        int status = -1;
        if (a == "--help" || a == "-h") {
            std::fputs(renderUsage, stdout);
            return exitOk;
        } else if (a == "-o" || a == "--out") {
            if (!args.value(a, o.outDir)) return exitBadUsage;
        } else if (a == "--size") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseSize(v, o.width, o.height)) return fail(exitBadUsage, "--size " + v + ": expected WxH, 1 to 8192 each");
            sizeGiven = true;
        } else if (a == "--aspect") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseAspect(v, o.aspect)) return fail(exitBadUsage, "--aspect " + v + ": expected 4:3 or 16:9");
            o.aspectGiven = true;
        } else if (a == "--frames") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseFrameRange(v, o.first, o.last))
                return fail(exitBadUsage, "--frames " + v + ": expected A:B with 0 <= A <= B, or one frame N");
            o.framesGiven = true;
        } else if (a == "--length") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseCount(v, o.length)) return fail(exitBadUsage, "--length " + v + ": expected a whole number from 1");
        } else if (a == "--rate") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseRate(v, o.scale, o.sampleSize))
                return fail(exitBadUsage, "--rate " + v + ": expected NUM/DEN or a decimal such as 25 or 29.97");
        } else if (a == "--background") {
            if (!args.value(a, o.picture)) return exitBadUsage;
            status = chooseSource(o, SourceKind::picture, a);
        } else if (a == "--clip") {
            if (!args.value(a, o.clip)) return exitBadUsage;
            // The pattern serves as a printf-style format for one file number, so a second
            // conversion would have no value to print and none would name the same file for every
            // frame.
            if (!validClipPattern(o.clip))
                return fail(exitBadUsage, "--clip " + o.clip + ": the pattern needs exactly one %d (such as %05d)");
            status = chooseSource(o, SourceKind::clip, a);
        } else if (a == "--start-number") {
            if (!args.value(a, v)) return exitBadUsage;
            int32_t number = 0;
            // parseCount takes numbers from 1 up, so 0 is let through first and leaves number at
            // 0.
            if (v != "0" && !parseCount(v, number))
                return fail(exitBadUsage, "--start-number " + v + ": expected a whole number from 0");
            o.startNumber = number;
        } else if (a == "--pattern") {
            if (!args.value(a, v)) return exitBadUsage;
            if (v == "moving") o.pattern = PatternKind::moving;
            else if (v == "gradient") o.pattern = PatternKind::gradient;
            else if (v == "bars") o.pattern = PatternKind::bars;
            else return fail(exitBadUsage, "--pattern " + v + ": expected moving, gradient or bars");
            status = chooseSource(o, SourceKind::pattern, a);
        } else if (a == "--raw-in") {
            status = chooseSource(o, SourceKind::raw, a);
        } else if (a == "--raw-out") {
            o.rawOut = true;
        } else if (a == "--fields") {
            if (!args.value(a, v)) return exitBadUsage;
            if (v == "none") o.fields = FieldOrder::none;
            else if (v == "upper") o.fields = FieldOrder::upper;
            else if (v == "lower") o.fields = FieldOrder::lower;
            else return fail(exitBadUsage, "--fields " + v + ": expected none, upper or lower");
        } else if (a == "--pictures") {
            if (!args.value(a, o.pictureFolder)) return exitBadUsage;
        } else if (a == "--format") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseFormat(v, o.format)) return fail(exitBadUsage, "--format " + v + ": expected bmp, tga or png");
        } else if (a == "--jobs") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseCount(v, o.jobs) || o.jobs > 1024) return fail(exitBadUsage, "--jobs " + v + ": expected 1 to 1024");
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is one character long and does not come here: it goes on to the next
            // branch as the show's name, meaning stdin.
            return fail(exitBadUsage, "render: unknown option " + a + " (see trundlewick render --help)");
        } else if (o.show.empty()) {
            o.show = a;
        } else {
            return fail(exitBadUsage, "render: one show at a time (" + o.show + " and " + a + ")");
        }
        if (status >= 0) return status;
    }
    if (args.bad()) return exitBadUsage;
    if (o.show.empty()) return fail(exitBadUsage, "render: which show? (see trundlewick render --help)");
    if (o.outDir.empty() && !o.rawOut) return fail(exitBadUsage, "render: give -o OUTDIR or --raw-out");
    // Raw bytes carry no dimensions, so nothing else could tell where a frame ends.
    if (o.source == SourceKind::raw && !sizeGiven) return fail(exitBadUsage, "render: --raw-in needs --size WxH");
    if (o.source == SourceKind::raw && o.show == "-")
        return fail(exitBadUsage, "render: the show (-) and the --raw-in frames cannot both come from stdin");
    // An explicit 0 looks the same as the default and is accepted with any source.
    if (o.startNumber != 0 && o.source != SourceKind::clip) return fail(exitBadUsage, "render: --start-number goes with --clip");
    return -1;
}

// Used by render and preview alike; returns -1 to go on, otherwise an exit status. It reads the
// show and then settles in o what the command line left open: the aspect, the range of frames and
// the clip's length. Code that uses o.first or o.last has to come after it.
int loadRenderShow(RenderOptions& o, RenderJob& job) {
    std::string error;
    ShowExtras extras;
    if (!readShowOrJson(o.show, job.show, extras, error)) return fail(exitBadInput, error);
    // The command line goes before the JSON, and the JSON before the default already in o.
    if (!o.aspectGiven && extras.hasAspect) o.aspect = extras.aspect;
    // A show file keeps its length with its pictures' keys; a JSON show may give it.
    job.showLength = storedShowLength(job.show);
    if (job.showLength < 1) job.showLength = extras.length;
    const int32_t showLength = job.showLength;
    // A show of 90 frames gives 0 to 89 by default, and --frames 80:90 is refused because 90 is
    // past the last. A show without a length needs --frames and then takes the range without an
    // upper check.
    if (!o.framesGiven) {
        if (showLength < 1) return fail(exitBadUsage, o.show + ": the show holds no length; give --frames A:B");
        o.first = 0, o.last = showLength - 1;
    } else if (showLength >= 1 && o.last >= showLength) {
        return fail(exitBadUsage, "--frames " + std::to_string(o.first) + ":" + std::to_string(o.last) +
                                      ": the show has " + plural(showLength, "frame") + ", 0 to " +
                                      std::to_string(showLength - 1));
    }
    // The clip is counted from frame 0, not from the start of the range: --frames 10:19 makes a
    // length of 20, not 10.
    if (o.length == 0) o.length = o.last + 1;
    if (storedChangeStamp(job.show) == 0)
        warn(o.show + ": the show's change stamp is 0, which the plug-in takes for a show it already holds: "
                      "it renders no pictures");
    // Every picture that cannot be read is said before the first frame.
    std::vector<std::string> names = storedPictureNames(job.show);
    // Each missing picture is only a warning here; with --strict their number ends the run before
    // a source is opened or a folder is made.
    int32_t missing = warnMissingPictures(findShowPictures(job.show, o.show, o.pictureFolder), names, o.show);
    if (o.strict && missing > 0)
        return fail(exitBadInput, o.show + ": " + plural(missing, "picture") + " cannot be read (--strict)");
    return -1;
}

// Loads the show, opens the source, settles size and range, prepares the output, renders, and
// turns the outcome into one exit status. It takes the options by value because it changes them on
// the way, for instance when a clip ends early. Checks that can fail come before the rendering, so
// that a bad setup costs no frames.
int runRender(RenderOptions o) {
    routeMessages();
    RenderJob job;
    std::string error;
    int loaded = loadRenderShow(o, job);
    if (loaded >= 0) return loaded;
    const int32_t showLength = job.showLength;

    if (!job.source.open(o, error)) return fail(exitBadInput, error);
    // Width and height each come from --size, else from the source, else from 720x480. The source
    // must be open by now, as its size is unknown before.
    job.width = o.width ? o.width : job.source.width() ? job.source.width() : 720;
    job.height = o.height ? o.height : job.source.height() ? job.source.height() : 480;
    // A source without a size of its own takes the destination's; one that has a size keeps it,
    // even where --size differs.
    if (!job.source.width()) job.source.setSize(job.width, job.height);
    // Tested here and not with the options, because the height may have come from the source.
    if (o.fields != FieldOrder::none && job.height % 2 != 0)
        return fail(exitBadUsage, "--fields: a frame of " + std::to_string(job.height) +
                                      " lines cannot be split into two fields; give an even height");

    // A clip of numbered files ends where the first file is missing.
    const int32_t wanted = o.last - o.first + 1;
    std::string clipEnd;
    if (o.source == SourceKind::clip) {
        // The search starts one past the first frame, so o.last cannot drop below o.first and the
        // range is never empty. A result beyond o.last means no gap. With frames 0 to 99 and the
        // file of frame 40 missing, the range becomes 0 to 39 and clipEnd keeps the reason for
        // later.
        int32_t missingFrame = job.source.firstMissingClipFrame(o.first + 1, o.last);
        if (missingFrame <= o.last) {
            clipEnd = o.clip + ": the clip ends after frame " + std::to_string(missingFrame - 1) + " (" +
                      job.source.clipFile(missingFrame) + " is missing)";
            o.last = missingFrame - 1;
        } else if (o.last + 1 >= showLength && showLength >= 1) {
            // Looks for just one file past the range, and only when the range reaches the show's
            // end; with a shorter --frames, further files are expected.
            if (std::FILE* f = std::fopen(job.source.clipFile(o.last + 1).c_str(), "rb")) {
                std::fclose(f);
                warn(o.clip + ": the clip is longer than the show (" + plural(showLength, "frame") + "): " +
                     job.source.clipFile(o.last + 1) + " and later are not rendered");
            }
        }
    }

#if defined(_WIN32)
    // In text mode Windows would translate line ends and take a byte 26 as the end of the input,
    // which would damage raw pixels.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const bool stdoutTerminal = _isatty(1);
#else
    const bool stdoutTerminal = isatty(1);
    // Whole frames are megabytes: larger pipes let them cross in fewer steps (where
    // stdin and stdout are pipes; anything else refuses and stays as it is).
    if (o.source == SourceKind::raw) fcntl(0, F_SETPIPE_SZ, 1 << 20);
    if (o.rawOut) fcntl(1, F_SETPIPE_SZ, 1 << 20);
    // A reader that stops is a failed write to report, at any --jobs, not a silent end.
    if (o.rawOut) signal(SIGPIPE, SIG_IGN);
#endif
    // Raw frames are read and written a line at a time: large buffers keep that to
    // a few system calls a frame.
    if (o.source == SourceKind::raw) std::setvbuf(stdin, nullptr, _IOFBF, 1 << 20);
    if (o.rawOut) std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
    if (o.rawOut && stdoutTerminal) return fail(exitBadUsage, "render: --raw-out writes frames to stdout; send them to a file or a pipe");
    if (!o.rawOut) {
        std::error_code failed;
        std::filesystem::create_directories(o.outDir, failed);
        // Whether the folder is there decides, not the error code: a folder that already exists is
        // fine, and the code only supplies the text of the message.
        if (!std::filesystem::is_directory(o.outDir))
            return fail(exitBadInput, o.outDir + ": cannot make the folder: " +
                                          (failed ? failed.message() : std::string("a file of that name is in the way")));
        if (!folderWritable(o.outDir, error)) return fail(exitBadInput, error);
    }

    // The job gets its copy once the range is final, since later changes to o do not reach it.
    // frameCount() is asked only after this.
    job.options = o;
    int32_t jobs = o.jobs ? o.jobs : availableCores();
    // A process without a frame would be of no use: 3 frames on 8 cores start at most 3.
    if (jobs > job.frameCount()) jobs = job.frameCount();
    // Installed only now, so that Ctrl-C during the checks above still ends the program at once.
    // From here on a signal just sets a flag, and the rendering has to stop by itself.
    catchInterrupts();
    // The clock starts here, so the time and rate in the summary leave out loading the show and
    // opening the source. The total is the shortened range when the clip ends early.
    Progress progress(job.frameCount(), !o.quiet);
    ShareOutcome outcome;
    // One job still reads a raw input in a process of its own where another core can
    // run it: the program feeding the pipe then never waits for a frame to render.
    if (jobs > 1 || (o.source == SourceKind::raw && availableCores() > 1)) renderInWorkers(job, jobs, progress, outcome);
    else renderShare(job, 0, 1, nullptr, &progress, outcome);
    // Ends the bar's line first, so that the messages below start on a line of their own.
    progress.finish();

    const std::string done = "rendered " + std::to_string(outcome.rendered) + " of " + plural(wanted, "frame");
    // The interrupt is tested before the outcome, because a read or wait that the signal cut short
    // can also look like an error or an early end of the input.
    if (interruptSignal())
        return fail(interruptStatus(), std::string("interrupted by ") + interruptName() + ": " + done +
                                           "; no partial frame file is left");
    // Either sign of failure is enough: an error text without a status still ends with
    // exitBadInput, not with success.
    if (outcome.status != exitOk || !outcome.error.empty())
        return fail(outcome.status != exitOk ? outcome.status : exitBadInput, outcome.error);
    int status = exitOk;
    // An input without one whole frame fails even without --strict; the branch after this one
    // handles an input that ended later.
    if (outcome.inputEnded && outcome.rendered == 0) {
        // Nothing came out: that is no render to warn about but a failed one.
        const std::string frameSize = std::to_string(job.source.width()) + "x" + std::to_string(job.source.height());
        return fail(exitBadInput, outcome.partialBytes == 0
                                      ? "stdin: the raw input is empty: no frame rendered"
                                      : "stdin: the raw input ends " + plural(int64_t(outcome.partialBytes), "byte") +
                                            " into its first frame, less than one " + frameSize + " frame (" +
                                            plural(int64_t(job.source.width()) * job.source.height() * 4, "byte") +
                                            "): no frame rendered");
    }
    if (outcome.inputEnded) {
        // Frames are counted from the start of the range. With --frames 10:19 and 4 rendered, the
        // input ends after frame 10 + 4 - 1 = 13, and leftover bytes belong to frame 14.
        std::string why = outcome.partialBytes == 0
                              ? "stdin: the raw input ends after frame " + std::to_string(o.first + outcome.rendered - 1)
                              : "stdin: the raw input ends " + plural(int64_t(outcome.partialBytes), "byte") +
                                    " into frame " + std::to_string(o.first + outcome.rendered) +
                                    ", not a whole number of " + std::to_string(job.source.width()) + "x" +
                                    std::to_string(job.source.height()) + " frames";
        // With --strict the early end sets a failing status, but the frames already rendered stay.
        status = warnOrFail(o, why + ": " + done);
    } else if (!clipEnd.empty()) {
        // The range was cut before rendering, so the render itself succeeded; the early end of the
        // clip is reported only now, when the number of frames done is known.
        status = warnOrFail(o, clipEnd + ": " + done);
    } else if (o.source == SourceKind::raw) {
        // Reached only when the input gave every frame asked for, so what is left in stdin lies
        // beyond o.last.
        status = checkRawRest(o, job, showLength);
    }
    // The summary also follows a --strict failure from the checks just above. It goes to stderr
    // because stdout may be carrying raw frames, and a run of no measurable time shows a rate of 0
    // instead of dividing by zero.
    if (!o.quiet) {
        double seconds = progress.seconds();
        std::fprintf(stderr, "trundlewick: rendered %s of %dx%d on a %s stage%s%s in %.2f s (%.1f frames/s)\n",
                     plural(outcome.rendered, "frame").c_str(), int(job.width), int(job.height), stageText(o.aspect).c_str(),
                     o.rawOut ? " to stdout" : " into ", o.rawOut ? "" : o.outDir.c_str(), seconds,
                     seconds > 0 ? outcome.rendered / seconds : 0.0);
    }
    return status;
}
