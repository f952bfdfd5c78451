// hostsim: loads Trundlewick.prm as the video editor does and calls it for Setup or
// Execute over generated or loaded frames. Used by the tests and by people.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/show_serialiser.h"
#include "host/frame_files.h"
#include "host/plugin_loader.h"
#include "host/simulated_host.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/window.h"
#include "platform/win32/window_procedures.h"

namespace {

const char usage[] =
    "usage: hostsim [options]\n"
    "Loads the plug-in the way the host does and calls it.\n"
    "  --plugin PATH           plug-in to load (default: Trundlewick.prm beside hostsim.exe)\n"
    "  --selector NAME         execute (default), setup, or a number\n"
    "  --size WxH              frame size (default 720x480)\n"
    "  --dest-size WxH         destination size when it differs from the source\n"
    "  --timebase SCALE/STEP   time units per second / per frame (default 2997/100)\n"
    "  --frames A:B            frames to render with execute (default 0:0)\n"
    "  --total N               frames in the clip (default 300)\n"
    "  --fields none|upper|lower  field flags of the record (default none)\n"
    "  --field-render          each frame as its two fields, one Execute each, interleaved\n"
    "  --version N             record version (default 6)\n"
    "  --source NAME|FILE.bmp  gradient (default), black, bars, or a 24/32-bit BMP file\n"
    "  --block FILE            settings block to hand to the plug-in\n"
    "  --save-block FILE       write the settings block after the calls\n"
    "  --out DIR               write each destination as DIR/frame_NNNNN.bmp\n"
    "  --expect-unchanged      fail unless every destination equals its source\n"
    "  --quiet                 print only errors\n"
    "  --setup SHOW.twk        open the editor on a show file (Setup; a file that does not\n"
    "                          exist starts a new show); when the edit is applied the show\n"
    "                          is written back, or to --out OUT.twk; exit status 1 when not\n"
    "                          applied\n"
    "  --quit-first CODE       queue the editor's quit before Setup: the editor ends as\n"
    "                          soon as it opens, 0 as if applied, 1 as if discarded\n"
    "  --window                open a bare window of the window layer, print the events\n"
    "                          that reach it and end when it is closed (no plug-in call)\n"
    "  --help                  this text\n";

// The defaults are the ones the usage text promises. Two values mean "not given": destWidth 0
// leaves the destination size alone, and quitFirst -1 queues no quit, because 0 is a real quit
// code.
struct Options {
    std::string plugin, selector = "execute", source = "gradient", block, saveBlock, out, setupShow;
    int32_t width = 720, height = 480, destWidth = 0, destHeight = 0;
    int32_t scale = 2997, sampleSize = 100, first = 0, last = 0, total = 300, version = 6;
    int16_t sizeFlags = 0;
    int32_t quitFirst = -1;
    bool expectUnchanged = false, quiet = false, window = false, fieldRender = false;
};

// Both numbers must be read: "720x480" gives 2 and passes, "720" gives 1 and fails.
bool parseSize(const char* text, int32_t& w, int32_t& h) { return std::sscanf(text, "%dx%d", &w, &h) == 2; }

// Status 2 marks a run that could not be carried out, apart from the 1 used for an edit not
// applied or a failed frame.
int fail(const std::string& message) {
    std::fprintf(stderr, "hostsim: %s\n", message.c_str());
    return 2;
}

// Options take effect from left to right, so a later one overrides an earlier one. On false, error
// holds the reason and o may already be partly filled.
bool parseArguments(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read the value as an
        // option. When there is none it sets error and returns false, which makes the calling
        // branch fail and the chain run on to the final else.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) return error = a + " needs a value", false;
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (a == "--expect-unchanged") {
            o.expectUnchanged = true;
        } else if (a == "--field-render") {
            o.fieldRender = true;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--window") {
            o.window = true;
        } else if (a == "--plugin" && value(v)) {
            o.plugin = v;
        } else if (a == "--selector" && value(v)) {
            o.selector = v;
        } else if (a == "--size" && value(v)) {
            if (!parseSize(v, o.width, o.height)) return error = "bad --size " + std::string(v), false;
        } else if (a == "--dest-size" && value(v)) {
            if (!parseSize(v, o.destWidth, o.destHeight)) return error = "bad --dest-size " + std::string(v), false;
        } else if (a == "--timebase" && value(v)) {
            // The two numbers are a ratio: 2997/100 is 29.97 frames a second.
            if (std::sscanf(v, "%d/%d", &o.scale, &o.sampleSize) != 2) return error = "bad --timebase", false;
        } else if (a == "--frames" && value(v)) {
            // Both ends are rendered, so 0:9 is ten frames and 5:5 is one; an end before the start
            // is refused.
            if (std::sscanf(v, "%d:%d", &o.first, &o.last) != 2 || o.last < o.first)
                return error = "bad --frames " + std::string(v), false;
        } else if (a == "--total" && value(v)) {
            o.total = std::atoi(v);
        } else if (a == "--setup" && value(v)) {
            o.setupShow = v;
            // Setup is implied, though a --selector further along the command line still replaces
            // it.
            o.selector = "setup";
        } else if (a == "--quit-first" && value(v)) {
            o.quitFirst = std::atoi(v);
        } else if (a == "--version" && value(v)) {
            o.version = std::atoi(v);
        } else if (a == "--fields" && value(v)) {
            std::string f = v;
            if (f == "none") o.sizeFlags = 0;
            else if (f == "upper") o.sizeFlags = sizeFlagFieldUpperFirst;
            else if (f == "lower") o.sizeFlags = sizeFlagFieldLowerFirst;
            else return error = "bad --fields " + f, false;
        } else if (a == "--source" && value(v)) {
            o.source = v;
        } else if (a == "--block" && value(v)) {
            o.block = v;
        } else if (a == "--save-block" && value(v)) {
            o.saveBlock = v;
        } else if (a == "--out" && value(v)) {
            o.out = v;
        } else {
            // An option lacking its value ends up here as well; its "needs a value" message is
            // already set and must not be overwritten.
            if (error.empty()) error = "unknown option " + a + " (see --help)";
            return false;
        }
    }
    return true;
}

// Keeps the folder with its closing separator and appends the name; a path without a separator
// gives the bare name.
std::string besideExecutable(const char* name) {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string p(path, n);
    size_t cut = p.find_last_of("\\/");
    return (cut == std::string::npos ? std::string() : p.substr(0, cut + 1)) + name;
}

// Kept at file scope because the fill callback is given a null context pointer. It must be loaded
// before the host asks for a frame.
HostFrameBuffer loadedSource;
// The frame number is ignored, so a picture file acts as a clip of identical frames.
void fillFromPicture(int32_t, HostFrameBuffer& buffer, void*) {
    buffer = loadedSource;
}

// --window: a bare window whose handler prints each event and ends the run on close.
int32_t printEvent(Window& window, int32_t code, uint32_t wParam, int32_t lParam) {
    // Closing only queues a quit with code 0; the window itself stays until the loop in
    // openTestWindow has returned.
    if (code == WM_CLOSE) postEvent(window.handle, WM_QUIT, 0, 0);
    // The range runs from the first keyboard message to the last mouse message and takes in what
    // lies between, such as commands and timers. Mouse moves are left out because they would swamp
    // the output. The x and y columns are the low and high halves of lParam, so 0x00140005 prints
    // x 5 y 20; for key messages these halves hold the repeat count and key flags instead of a
    // position.
    if (code >= WM_KEYFIRST && code <= WM_MOUSELAST && code != WM_MOUSEMOVE)
        std::printf("event %d wParam %u x %u y %u\n", code, wParam, lParam & 0xFFFF, (lParam >> 16) & 0xFFFF);
    // Output to a pipe is buffered in blocks, so without the flush a script would see the events
    // late.
    std::fflush(stdout);
    return 1;
}
// Only the event handler is replaced; painting stays that of the base window.
const WindowOperations printingOperations = {printEvent, baseWindowOperations.paint};

int openTestWindow() {
    windowLayer.module = GetModuleHandleA(nullptr);
    Window window;
    window.operations = &printingOperations;
    // Set before the window is created, because Windows sends messages to a window procedure
    // during creation.
    currentWindows.editorWindow = &window;
    if (!window.createNativeWindow(nullptr, editorWindowStyle, editorWindowProcedure)) return fail("no window");
    window.moveWindowTo(0, 0, 640, 480, true);
    window.setTitle("Trundlewick window test");
    window.showWindow(windowShown);
    // Where the window's own area lies on the screen, so that a person or a script
    // can aim at it whatever frame the window manager (or none) draws around it.
    POINT origin{0, 0};
    ClientToScreen(static_cast<HWND>(window.handle), &origin);
    std::printf("client area at screen %ld %ld\n", long(origin.x), long(origin.y));
    // Flushed before the loop blocks, so that a waiting script can read the position while the
    // window is open.
    std::fflush(stdout);
    const int32_t code = runModalLoop(true);
    // The window is a local of this function, so the shared pointer is cleared before it goes out
    // of scope.
    currentWindows.editorWindow = nullptr;
    std::printf("window closed: exit code %d\n", code);
    return 0;
}

// --setup: an applied edit writes the stored show (its own length, not the whole
// block) to the output file; a discarded one leaves every file as it was.
int finishShowEdit(const Options& o, SimulatedHost& host, int16_t result) {
    // Any result but 0 counts as not applied and gives exit status 1, with nothing written.
    if (result != 0) {
        if (!o.quiet) std::printf("not applied: %s is unchanged\n", o.setupShow.c_str());
        return 1;
    }
    const std::string target = o.out.empty() ? o.setupShow : o.out;
    // The block is held through a handle, a pointer to the data pointer, hence the double step;
    // without a block the size becomes 0 and is refused below.
    const uint8_t* bytes = host.block() ? static_cast<const uint8_t*>(*host.block()) : nullptr;
    const int32_t size = bytes ? blockSizeField(bytes, host.blockSize()) : 0;
    // The length comes from the block's own contents, so it is held against the real block size
    // before writeFile reads that many bytes.
    if (size <= 0 || size > host.blockSize()) return fail("the applied block holds no show");
    if (!writeFile(target, bytes, size_t(size))) return fail("cannot write " + target);
    if (!o.quiet) std::printf("applied: the show is written to %s\n", target.c_str());
    return 0;
}

}  // namespace

// Exit status is 0 for success, 1 for an edit not applied, a nonzero Execute result or a frame
// that differs under --expect-unchanged, and 2 from fail. The host is set up completely before its
// first call: time base and record fields, source, destination size, then the block.
int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parseArguments(argc, argv, o, error)) return fail(error);
    // Taken before the plug-in is looked for, so the window test runs without one.
    if (o.window) return openTestWindow();
    if (o.plugin.empty()) o.plugin = besideExecutable("Trundlewick.prm");

    LoadedPlugin plugin;
    char reason[300];
    if (!loadPlugin(o.plugin.c_str(), plugin, reason, sizeof reason)) return fail(reason);
    if (!o.quiet)
        std::printf("loaded %s: PIPL kind %s, name \"%s\", match name \"%s\", versions %u/%u/%u\n", o.plugin.c_str(),
                    plugin.pipl.kind, plugin.pipl.name, plugin.pipl.matchName, plugin.pipl.pvr, plugin.pipl.svr,
                    plugin.pipl.ver);

    int status = 0;
    {
        // The host works through the plug-in's entry point, so the inner braces end its life
        // before unloadPlugin removes that code.
        SimulatedHost host(plugin.entry);
        host.setTimeBase(o.scale, o.sampleSize);
        host.setTotal(o.total);
        host.setVersion(int16_t(o.version));
        host.setSizeFlags(o.sizeFlags);
        // The three pattern names are tested first; anything else is taken as a file path, so a
        // picture called just "bars" needs a path such as .\bars.
        if (o.source == "gradient" || o.source == "black" || o.source == "bars") {
            host.setFrameSize(o.width, o.height);
            host.setPattern(o.source == "black" ? SourcePattern::black
                            : o.source == "bars" ? SourcePattern::bars
                                                 : SourcePattern::gradient);
        } else {
            if (!readFrameBmp(o.source, loadedSource, error)) return fail(error);
            // The picture's own size is used here, and --size has no effect.
            host.setFrameSize(loadedSource.width(), loadedSource.height());
            host.setClip(fillFromPicture, nullptr);
        }
        if (o.destWidth > 0) host.setDestinationSize(o.destWidth, o.destHeight);
        // A show file that does not exist yet starts as a new show, as a first Setup does.
        if (!o.setupShow.empty() && GetFileAttributesA(o.setupShow.c_str()) != INVALID_FILE_ATTRIBUTES)
            o.block = o.setupShow;
        // By now an existing --setup file has replaced any --block. When the --setup file does not
        // exist, a --block still supplies the starting block.
        if (!o.block.empty()) {
            std::string bytes;
            if (!readFile(o.block, bytes)) return fail("cannot read block file " + o.block);
            host.loadBlock(reinterpret_cast<const uint8_t*>(bytes.data()), int32_t(bytes.size()));
        }

        if (o.selector == "setup" || o.selector == "1") {
            // The quit waits in this thread's message queue until a message loop collects it, so
            // it has to be posted before Setup is entered.
            if (o.quitFirst >= 0) PostQuitMessage(o.quitFirst);
            int16_t result = host.setup();
            if (!o.quiet)
                std::printf("Setup: result %d, block %s, %d bytes\n", result, host.block() ? "present" : "absent",
                            host.blockSize());
            // Without --setup the result is only printed and the status stays 0; with it,
            // finishShowEdit decides the status, including 2 when the show cannot be written.
            if (!o.setupShow.empty()) status = finishShowEdit(o, host, result);
        } else if (o.selector == "execute" || o.selector == "0") {
            for (int32_t frame = o.first; frame <= o.last; ++frame) {
                // Either way one destination frame is compared and saved per pass, whether it came
                // from one call or from the field calls.
                int16_t result = o.fieldRender ? host.executeFields(frame) : host.execute(frame);
                bool unchanged = sameFrame(host.source(), host.destination());
                if (!o.quiet)
                    std::printf("Execute frame %d: result %d, %dx%d, destination %s the source\n", frame, result,
                                host.destination().width(), host.destination().height(),
                                unchanged ? "equals" : "differs from");
                // One bad frame settles the status at 1, but the loop goes on so that later frames
                // are still reported and written.
                if (result != 0 || (o.expectUnchanged && !unchanged)) status = 1;
                if (!o.out.empty()) {
                    char name[32];
                    // Frame 7 becomes \frame_00007.bmp; the leading backslash joins it to the
                    // folder in o.out.
                    std::snprintf(name, sizeof name, "\\frame_%05d.bmp", frame);
                    if (!writeFrameBmp(o.out + name, host.destination())) return fail("cannot write " + o.out + name);
                }
            }
        } else {
            // Other selector numbers are passed on unchanged, and their result is printed without
            // affecting the exit status.
            int16_t result = host.call(int16_t(std::atoi(o.selector.c_str())));
            if (!o.quiet) std::printf("selector %s: result %d\n", o.selector.c_str(), result);
        }

        // Saved after the calls, so the file holds the block as the plug-in left it. The full
        // block size is written here, unlike finishShowEdit, which writes only the stored show's
        // length.
        if (!o.saveBlock.empty()) {
            if (!host.block()) return fail("no block to save");
            if (!writeFile(o.saveBlock, static_cast<const uint8_t*>(*host.block()), size_t(host.blockSize())))
                return fail("cannot write " + o.saveBlock);
        }
    }
    unloadPlugin(plugin);
    return status;
}
