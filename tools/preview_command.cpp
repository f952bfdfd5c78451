// trundlewick preview: a contact sheet of a show's frames, each numbered, so the
// motion can be seen without an editor or a video player.
#include <cstring>

#include "host/simulated_host.h"
#include "tools/commands.h"
#include "tools/frame_numbers.h"
#include "tools/render_job.h"
#include "tools/tool_common.h"

namespace {

const char previewUsage[] =
    "usage: trundlewick preview SHOW.twk|SHOW.json -o SHEET.png|SHEET.bmp|SHEET.tga [options]\n"
    "Renders frames of the show small, side by side with their frame numbers, into one\n"
    "picture.\n"
    "  -o, --out FILE       the sheet (its format from the name)\n"
    "  --frames A:B         the frames to choose from (default: the whole show)\n"
    "  --every N            every N-th frame from A (default: about 30 frames in all)\n"
    "  --columns N          frames per row (default 6)\n"
    "  --width N            each frame's width in pixels (default 160)\n"
    "  --aspect 4:3|16:9    the stage (default: the JSON's \"aspect\", else 4:3)\n"
    "  --background PICTURE under every frame (default: plain grey)\n"
    "  --pictures DIR       where to look for pictures (after beside the show and the\n"
    "                       current folder)\n"
    "  --strict             a picture that cannot be read is an error\n";

// The strip under a frame takes a number two digitHeights tall, with 3 pixels above it (the + 3
// where it is drawn) and 3 below. wantedFrames is an upper bound for the default step, not an
// exact count.
constexpr int32_t gap = 6, labelHeight = 2 * digitHeight + 6, wantedFrames = 30;

// Copies a rendered frame (rows bottom first) into the sheet at (x, y) from its top.
void place(HostFrameBuffer& frame, Image& sheet, int32_t x, int32_t y) {
    for (int32_t row = 0; row < frame.height(); ++row) {
        const int32_t line = y + frame.height() - 1 - row;
        std::memcpy(sheet.rowPointer(sheet.height() - 1 - line) + x * 4, frame.row(row), size_t(frame.width()) * 4);
    }
}

void fillGrey(HostFrameBuffer& buffer, uint8_t level) {
    for (int32_t y = 0; y < buffer.height(); ++y) {
        uint8_t* p = buffer.row(y);
        // Three equal colour bytes give grey, and the fourth, alpha, is opaque.
        for (int32_t x = 0; x < buffer.width(); ++x, p += 4) p[0] = p[1] = p[2] = level, p[3] = 255;
    }
}

}  // namespace

// Works in three stages: read the options, lay out the sheet, render into it. The layout comes
// before the source is opened, so that a sheet that is too large is refused without rendering
// anything. The options go into a RenderOptions because loading and rendering are shared with the
// render command.
int previewCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, v, out;
    RenderOptions o;
    // An every of 0 means not given; the step is then worked out from the number of frames once
    // the show is loaded.
    int32_t every = 0, columns = 6, width = 160;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(previewUsage, stdout), exitOk;
        if (a == "-o" || a == "--out") {
            if (!args.value(a, out)) return exitBadUsage;
        } else if (a == "--frames") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseFrameRange(v, o.first, o.last)) return fail(exitBadUsage, "--frames " + v + ": expected A:B or N");
            o.framesGiven = true;
        } else if (a == "--every" || a == "--columns" || a == "--width") {
            if (!args.value(a, v)) return exitBadUsage;
            // The three options share one check; the reference selects the variable that
            // parseCount fills.
            int32_t& target = a == "--every" ? every : a == "--columns" ? columns : width;
            if (!parseCount(v, target) || target > 4096) return fail(exitBadUsage, a + " " + v + ": expected 1 to 4096");
        } else if (a == "--aspect") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseAspect(v, o.aspect)) return fail(exitBadUsage, "--aspect " + v + ": expected 4:3 or 16:9");
            o.aspectGiven = true;
        } else if (a == "--background") {
            if (!args.value(a, o.picture)) return exitBadUsage;
            o.source = SourceKind::picture;
        } else if (a == "--pictures") {
            if (!args.value(a, o.pictureFolder)) return exitBadUsage;
        } else if (a == "--strict") {
            o.strict = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail(exitBadUsage, "preview: unknown option " + a + " (see trundlewick preview --help)");
        } else if (o.show.empty()) {
            o.show = a;
        } else {
            return fail(exitBadUsage, "preview: one show at a time (" + o.show + " and " + a + ")");
        }
    }
    if (args.bad()) return exitBadUsage;
    if (o.show.empty() || out.empty()) return fail(exitBadUsage, "preview: give SHOW -o SHEET (see --help)");
    PictureFormat format = PictureFormat::bmp;
    // The format comes from the last three letters, and the dot must stand just before them:
    // sheet.png gives png. More than 4 characters are asked for, so a bare .png is no name.
    const std::string extension = out.size() > 4 ? out.substr(out.size() - 3) : "";
    if (!parseFormat(extension, format) || out[out.size() - 4] != '.')
        return fail(exitBadUsage, "preview: " + out + ": the name must end in .png, .bmp or .tga");
    o.format = format;
    routeMessages();
    RenderJob job;
    // This also fills in o.first, o.last and the aspect where the command line left them open, so
    // the layout below must come after it.
    int loaded = loadRenderShow(o, job);
    if (loaded >= 0) return loaded;

    const int32_t count = o.last - o.first + 1;
    // Both divisions round up. 100 frames give a step of 129 / 30 = 4 and then 103 / 4 = 25
    // pictures; rounding the step down to 3 would give 34, more than wanted.
    if (every == 0) every = (count + wantedFrames - 1) / wantedFrames;
    const int32_t frames = (count + every - 1) / every;
    // Fewer pictures than columns make a narrower sheet instead of empty cells on the right.
    if (columns > frames) columns = frames;
    const int32_t rows = (frames + columns - 1) / columns;
    // Each frame has the stage's proportions.
    int32_t height = int32_t(int64_t(width) * stageHeightOfTool / stageWidthFor(o.aspect));
    // A width of 160 on the 640x480 stage gives 120 lines, but a width of 1 would round down to 0.
    if (height < 1) height = 1;
    // One gap follows each cell and one more stands at the left and top edges: 6 columns of 160
    // make 6 * 166 + 6 = 1002 pixels. The sums are 64-bit because many rows could overflow 32 bits
    // before the limit is checked.
    const int64_t sheetWidth = int64_t(columns) * (width + gap) + gap;
    const int64_t sheetHeight = int64_t(rows) * (height + labelHeight + gap) + gap;
    if (sheetWidth > maxPictureSide || sheetHeight > maxPictureSide)
        return fail(exitBadUsage, "preview: a sheet of " + std::to_string(sheetWidth) + "x" + std::to_string(sheetHeight) +
                                      " is larger than 8192x8192; give a larger --every or a smaller --width");

    std::string error;
    // The size has to be in the options before the source is opened and before they are copied
    // into the job.
    o.width = width, o.height = height;
    if (!job.source.open(o, error)) return fail(exitBadInput, error);
    if (!job.source.width()) job.source.setSize(width, height);
    job.width = width, job.height = height;
    job.options = o;
    SimulatedHost host(xFilter);
    if (!startRender(job, host, error)) return fail(exitBadUsage, error);
    Image sheet(int32_t(sheetWidth), int32_t(sheetHeight), 32);
    if (!sheet.header) return fail(exitBadInput, "not enough memory for the sheet");
    // The whole sheet is filled, since the gaps and label strips are not covered by the frames
    // placed later.
    for (int32_t y = 0; y < sheet.height(); ++y) {
        uint8_t* p = sheet.rowPointer(y);
        for (int32_t x = 0; x < sheet.width(); ++x, p += 4) p[0] = p[1] = p[2] = 32, p[3] = 255;
    }
    // Without a background the source is filled once, and the loop skips its own fill.
    if (o.source == SourceKind::black) fillGrey(host.source(), 128);
    const uint8_t labelColour[3] = {230, 230, 230};
    for (int32_t i = 0; i < frames; ++i) {
        // This stays within o.last because the number of pictures was rounded up from the range: 0
        // to 99 in steps of 4 ends at 24 * 4 = 96.
        const int32_t frame = o.first + i * every;
        if (o.source != SourceKind::black && !job.source.fill(frame, host.source(), error))
            return fail(exitBadInput, error);
        if (host.execute(frame) != 0) return fail(exitBadInput, o.show + ": frame " + std::to_string(frame) + " failed");
        // Cells fill row by row: with 6 columns, picture 7 is in column 1 of row 1, at x = 6 + 166
        // = 172 for the default width.
        const int32_t x = gap + (i % columns) * (width + gap), y = gap + (i / columns) * (height + labelHeight + gap);
        place(host.destination(), sheet, x, y);
        drawNumber(sheet, x, y + height + 3, frame, 2, labelColour);
    }
    // The sheet is written only after every frame has succeeded, so a failed frame leaves an
    // existing sheet as it was.
    if (!writePictureFile(out, sheet, format, error)) return fail(exitBadInput, error);
    return exitOk;
}
