// trundlewick render: every frame of a show through the plug-in's own Execute.
#include <filesystem>

#include "tools/render_job.h"
#include "tools/tool_common.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

const char renderUsage[] =
    "usage: trundlewick render SHOW.twk -o OUTDIR [options]\n"
    "Renders the show's frames as the host would and writes OUTDIR/frame_NNNNN.bmp.\n"
    "  -o, --out DIR            folder for the frames (made when missing)\n"
    "  --size WxH               destination size (default: the source's, else 720x480)\n"
    "  --frames A:B             frames A to B (default: 0 to the show's length - 1)\n"
    "  --length N               frames in the clip (default: B + 1)\n"
    "  --rate R                 frame rate, NUM/DEN or decimal (default 30000/1001; 29.97 too)\n"
    "  --background PICTURE     one picture under every frame\n"
    "  --clip PATTERN           a picture per frame, printf-style: in/%05d.bmp\n"
    "  --pattern NAME           a generated source: moving, gradient or bars\n"
    "  --raw-in                 raw 32-bit blue-green-red-alpha frames of --size on stdin\n"
    "  --raw-out                raw frames of the same kind on stdout instead of files\n"
    "  --fields none|upper|lower  the host's field flags (default none)\n"
    "  --pictures DIR           where to look for pictures the show cannot find\n"
    "  --format bmp|tga         frame files (default bmp)\n"
    "  --jobs N                 worker processes (default: one per core)\n"
    "  --quiet                  no progress bar and no summary\n"
    "Without a source option every source frame is opaque black.\n"
    "Example: ffmpeg -i in.mp4 -f rawvideo -pix_fmt bgra - | trundlewick render show.twk --size 1280x720\n"
    "         --raw-in --raw-out | ffmpeg -f rawvideo -pix_fmt bgra -s 1280x720 -r 30000/1001 -i - out.mp4\n";

int chooseSource(RenderOptions& o, SourceKind kind, const std::string& option) {
    if (o.source != SourceKind::black && o.source != kind)
        return fail(exitBadUsage, option + " cannot be combined with another source option");
    o.source = kind;
    return -1;
}

}  // namespace

int parseRenderOptions(int argc, char** argv, int start, RenderOptions& o) {
    ArgumentReader args(argc, argv, start);
    std::string a, v;
    bool sizeGiven = false;
    while (args.next(a)) {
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
        } else if (a == "--frames") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseFrameRange(v, o.first, o.last)) return fail(exitBadUsage, "--frames " + v + ": expected A:B with 0 <= A <= B");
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
            if (!validClipPattern(o.clip))
                return fail(exitBadUsage, "--clip " + o.clip + ": the pattern needs exactly one %d (such as %05d)");
            status = chooseSource(o, SourceKind::clip, a);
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
            if (v == "none") o.sizeFlags = 0;
            else if (v == "upper") o.sizeFlags = sizeFlagFieldUpperFirst;
            else if (v == "lower") o.sizeFlags = sizeFlagFieldLowerFirst;
            else return fail(exitBadUsage, "--fields " + v + ": expected none, upper or lower");
        } else if (a == "--pictures") {
            if (!args.value(a, o.pictureFolder)) return exitBadUsage;
        } else if (a == "--format") {
            if (!args.value(a, v)) return exitBadUsage;
            if (v != "bmp" && v != "tga") return fail(exitBadUsage, "--format " + v + ": expected bmp or tga");
            o.targa = v == "tga";
        } else if (a == "--jobs") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseCount(v, o.jobs) || o.jobs > 1024) return fail(exitBadUsage, "--jobs " + v + ": expected 1 to 1024");
        } else if (a == "--quiet" || a == "-q") {
            o.quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            return fail(exitBadUsage, "render: unknown option " + a + " (see trundlewick render --help)");
        } else if (o.show.empty()) {
            o.show = a;
        } else {
            return fail(exitBadUsage, "render: one show at a time (" + o.show + " and " + a + ")");
        }
        if (status >= 0) return status;
    }
    if (o.show.empty()) return fail(exitBadUsage, "render: which show? (see trundlewick render --help)");
    if (o.outDir.empty() && !o.rawOut) return fail(exitBadUsage, "render: give -o OUTDIR or --raw-out");
    if (o.source == SourceKind::raw && !sizeGiven) return fail(exitBadUsage, "render: --raw-in needs --size WxH");
    return -1;
}

int runRender(RenderOptions o) {
    routeMessages();
    RenderJob job;
    std::string error;
    if (!readShowFile(o.show, job.show, error)) return fail(exitBadInput, error);
    if (!o.framesGiven) {
        int32_t length = storedShowLength(job.show);
        if (length < 1) return fail(exitBadUsage, o.show + ": the show holds no length; give --frames A:B");
        o.first = 0, o.last = length - 1;
    }
    if (o.length == 0) o.length = o.last + 1;
    if (storedChangeStamp(job.show) == 0)
        warn(o.show + ": the show's change stamp is 0, which the plug-in takes for a show it already holds: "
                      "it renders no pictures");
    if (!job.source.open(o, error)) return fail(exitBadInput, error);
    job.width = o.width ? o.width : job.source.width() ? job.source.width() : 720;
    job.height = o.height ? o.height : job.source.height() ? job.source.height() : 480;
    if (!job.source.width()) job.source.setSize(job.width, job.height);

#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    const bool stdoutTerminal = _isatty(1);
#else
    const bool stdoutTerminal = isatty(1);
#endif
    if (o.rawOut && stdoutTerminal) return fail(exitBadUsage, "render: --raw-out writes frames to stdout; send them to a file or a pipe");
    if (!o.rawOut) {
        std::error_code failed;
        std::filesystem::create_directories(o.outDir, failed);
        if (!std::filesystem::is_directory(o.outDir))
            return fail(exitBadInput, o.outDir + ": cannot make the folder: " + failed.message());
    }

    job.options = o;
    int32_t jobs = o.jobs ? o.jobs : availableCores();
    if (jobs > job.frameCount()) jobs = job.frameCount();
    Progress progress(job.frameCount(), !o.quiet);
    int status = jobs > 1 ? renderInWorkers(job, jobs, progress) : renderShare(job, 0, 1, stdin, stdout, -1, &progress);
    progress.finish();
    if (status == exitOk && !o.quiet) {
        double seconds = progress.seconds();
        std::fprintf(stderr, "trundlewick: rendered %d frames of %dx%d%s%s in %.2f s (%.1f frames/s)\n",
                     int(job.frameCount()), int(job.width), int(job.height), o.rawOut ? " to stdout" : " into ",
                     o.rawOut ? "" : o.outDir.c_str(), seconds, seconds > 0 ? job.frameCount() / seconds : 0.0);
    }
    return status;
}
