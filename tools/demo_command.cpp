// trundlewick demo: the project's own demo show over a generated moving background.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/show_engine.h"
#include "tools/commands.h"
#include "tools/render_options.h"
#include "tools/show_json.h"
#include "tools/tool_common.h"

#ifndef TRUNDLEWICK_DEMO_DIR
// The build can define the folder itself; this fallback is relative to the current folder.
#define TRUNDLEWICK_DEMO_DIR "demo"
#endif


namespace {

const char demoUsage[] =
    "usage: trundlewick demo OUTDIR [--demo-dir DIR] [--frames A:B] [--jobs N] [--quiet]\n"
    "Renders the project's demo show over a generated moving background into OUTDIR\n"
    "as frame_NNNNN.bmp, and also as demo.mp4 when ffmpeg is installed.\n"
    "  --demo-dir DIR  the folder with show.json and pictures/ (default: the project's demo/)\n";

// Judges by the shell's exit status, with all output discarded. On Windows ffmpeg itself is
// started to print its version; elsewhere the shell merely looks the command up.
bool ffmpegInstalled() {
#if defined(_WIN32)
    return std::system("ffmpeg -version >NUL 2>&1") == 0;
#else
    return std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
#endif
}

}  // namespace

// Works in three stages: the JSON show is stored as demo.twk, runRender renders that file into
// numbered bitmaps, and ffmpeg, where present, joins them into a video. Each stage reads what the
// one before left in the output folder.
int demoCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, v, out, demo = TRUNDLEWICK_DEMO_DIR;
    RenderOptions render;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(demoUsage, stdout), exitOk;
        if (a == "--demo-dir") {
            if (!args.value(a, demo)) return exitBadUsage;
        } else if (a == "--frames") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseFrameRange(v, render.first, render.last)) return fail(exitBadUsage, "--frames " + v + ": expected A:B");
            // Remembered for the video as well, which has to start at the same frame number as the
            // files.
            render.framesGiven = true;
        } else if (a == "--jobs") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseCount(v, render.jobs)) return fail(exitBadUsage, "--jobs " + v + ": expected a whole number from 1");
        } else if (a == "--quiet" || a == "-q") {
            render.quiet = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return fail(exitBadUsage, "demo: unknown option " + a + " (see trundlewick demo --help)");
        } else if (out.empty()) {
            out = a;
        } else {
            return fail(exitBadUsage, "demo: one folder at a time (" + out + " and " + a + ")");
        }
    }
    if (args.bad()) return exitBadUsage;
    if (out.empty()) return fail(exitBadUsage, "demo: which folder? (see trundlewick demo --help)");
    routeMessages();
    std::error_code failed;
    // The error code form reports failure without throwing. The test that follows decides, so a
    // folder that already exists is accepted.
    std::filesystem::create_directories(out, failed);
    if (!std::filesystem::is_directory(out)) return fail(exitBadInput, out + ": cannot make the folder: " + failed.message());

    Json show;
    std::string error;
    if (!readJsonFile(demo + "/show.json", show, error)) return fail(exitBadInput, error);
    startEngine();
    ShowExtras extras;
    if (!showFromJson(show, extras, error)) return fail(exitBadInput, demo + "/show.json: " + error);
    // The show file lies in the output folder, which is why the folder is made first.
    const std::string showFile = out + "/demo.twk";
    extras.hasStamp = false;  // a new stamp, as the editor gives a show it stores
    if (!writeShowFile(showFile, extras, error)) return fail(exitBadInput, error);
    // The render starts from a fresh engine, exactly as the host's first frame does.
    delete showEngine;
    // Cleared so that the render does not find a pointer to the deleted engine.
    showEngine = nullptr;

    // The render gets the stored file's name, not the show in memory, so it goes through the same
    // reading as any show file.
    render.show = showFile;
    render.outDir = out;
    render.source = SourceKind::pattern;
    render.pattern = PatternKind::moving;
    render.pictureFolder = demo + "/pictures";
    render.width = 720, render.height = 480;
    // The aspect is handed over separately because the show file does not hold it.
    render.aspect = extras.aspect;
    int status = runRender(render);
    if (status != exitOk) return status;

    std::printf("demo: the frames are in %s (frame_NNNNN.bmp); the show is %s\n", out.c_str(), showFile.c_str());
    // A missing ffmpeg still counts as success: the frames and the show file are complete without
    // the video.
    if (!ffmpegInstalled()) {
        std::printf("demo: ffmpeg is not installed, so no demo.mp4 was made\n");
        return exitOk;
    }
    // The start number must match the first file on disk: with --frames 100:200 that is
    // frame_00100.bmp, so 100 is passed; without a range it is 0. The rate 30000/1001 is about
    // 29.97 frames a second, -y replaces an older demo.mp4 without asking, and the quotes keep a
    // folder name with spaces in one piece.
    std::string command = "ffmpeg -y -loglevel error -framerate 30000/1001 -start_number " +
                          std::to_string(render.framesGiven ? render.first : 0) + " -i \"" + out +
                          "/frame_%05d.bmp\" -pix_fmt yuv420p \"" + out + "/demo.mp4\"";
    if (std::system(command.c_str()) != 0) return fail(exitBadInput, out + "/demo.mp4: ffmpeg could not make the video");
    std::printf("demo: the video is %s/demo.mp4\n", out.c_str());
    return exitOk;
}
