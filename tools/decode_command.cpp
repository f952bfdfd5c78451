// trundlewick decode: a picture through the plug-in's readers, written back out.
#include <cstdio>

#include "engine/show_engine.h"
#include "pictures/picture_loading.h"
#include "platform/data_file.h"
#include "tools/commands.h"
#include "tools/tool_common.h"

namespace {

const char decodeUsage[] =
    "usage: trundlewick decode PICTURE OUT.bmp|OUT.tga|OUT.png [options]\n"
    "Reads a PNG, BMP, Targa, TIFF, Photoshop or JPEG picture with the plug-in's readers\n"
    "and writes it: BMP and Targa in the picture's own depth, PNG as RGB, or RGBA for\n"
    "pictures with alpha. PICTURE - reads stdin; OUT - (or -o -) writes to stdout, as\n"
    "BMP unless --format says otherwise.\n"
    "  -o, --out FILE       where to write, instead of the second name\n"
    "  --format bmp|tga|png the written format (default: from OUT's name)\n"
    "  --as-loaded        write it as a show's slot holds it: 32 bits with alpha, soft\n"
    "                     edges and video-range colours\n"
    "  --no-blur          with --as-loaded: no edge softening\n"
    "  --no-video-colors  with --as-loaded: no video-range limiting\n";

// Standard input saved in a temporary file, removed again at the end.
struct TemporaryCopy {
    // Empty while there is no file to remove; rename and the destructor both test this.
    std::string path;
    // Reads all of stdin before creating the file. On success path names a complete, closed file;
    // on failure path is empty and error is set.
    bool take(std::string& error) {
        std::vector<uint8_t> bytes;
        if (!readWholeFile("-", bytes, error)) return false;
        // The process number keeps two decodes running at the same time from sharing one file.
        path = std::string(temporaryFolder()) + "/trundlewick-stdin-" + std::to_string(processNumber());
        // JPEG files without a JFIF segment are known by their name alone.
        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) path += ".jpg";
        std::FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose stands before ok in the test so that it runs even after a short write. Its own
        // result counts too, since buffered bytes may fail to reach the disk until then.
        ok = f && std::fclose(f) == 0 && ok;
        // The order matters: the message and the removal both need path, and clearing it last
        // tells the destructor that nothing is left to remove.
        if (!ok) error = path + ": cannot keep stdin's picture there", std::remove(path.c_str()), path.clear();
        return ok;
    }
    // Messages name stdin, not the temporary file.
    std::string rename(const std::string& text) const {
        // With path "/tmp/x.jpg", the text "/tmp/x.jpg: bad header" becomes "stdin: bad header".
        // Text that does not begin with the path, or any text when no copy was made, comes back
        // unchanged.
        if (path.empty() || text.compare(0, path.size(), path) != 0) return text;
        return "stdin" + text.substr(path.size());
    }
    ~TemporaryCopy() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

}  // namespace

// Two routes share the argument parsing: a plain decode reads straight into an Image, while
// --as-loaded sends the picture through an engine slot and writes what the slot then holds.
int decodeCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, v, input, output;
    bool asLoaded = false, blur = true, videoColors = true, formatGiven = false;
    PictureFormat format = PictureFormat::bmp;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(decodeUsage, stdout), exitOk;
        if (a == "--as-loaded") asLoaded = true;
        else if (a == "--no-blur") blur = false;
        else if (a == "--no-video-colors") videoColors = false;
        else if (a == "-o" || a == "--out") {
            if (!args.value(a, output)) return exitBadUsage;
        } else if (a == "--format") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseFormat(v, format)) return fail(exitBadUsage, "--format " + v + ": expected bmp, tga or png");
            formatGiven = true;
        } else if (a.size() > 1 && a[0] == '-') return fail(exitBadUsage, "decode: unknown option " + a + " (see trundlewick decode --help)");
        else if (input.empty()) input = a;
        else if (output.empty()) output = a;
        else return fail(exitBadUsage, "decode: one picture at a time (see --help)");
    }
    if (args.bad()) return exitBadUsage;
    if (output.empty()) return fail(exitBadUsage, "decode: give PICTURE OUT.bmp|OUT.tga|OUT.png (see --help)");
    // An explicit --format wins over the name's ending, so OUT.png with --format bmp is written as
    // BMP. Output to "-" has no ending to judge by and keeps the BMP default.
    if (!formatGiven && output != "-") {
        if (endsWith(output, ".tga")) format = PictureFormat::tga;
        else if (endsWith(output, ".png")) format = PictureFormat::png;
        else if (!endsWith(output, ".bmp"))
            return fail(exitBadUsage, "decode: " + output + ": the name must end in .bmp, .tga or .png (or give --format)");
    }
    // Tested after the loop so that --no-blur may come before --as-loaded.
    if ((!blur || !videoColors) && !asLoaded) return fail(exitBadUsage, "decode: --no-blur and --no-video-colors go with --as-loaded");
    routeMessages();
    std::string error;
    // The readers take files: a picture on stdin is kept in a file while it is read.
    TemporaryCopy copy;
    if (input == "-") {
        if (!copy.take(error)) return fail(exitBadInput, error);
        // From here both routes see an ordinary file name; copy lives until the function returns,
        // so the file outlasts every read.
        input = copy.path;
    }
    if (!asLoaded) {
        Image picture(16, 16, 8);
        if (!readPictureFile(input, picture, error)) return fail(exitBadInput, copy.rename(error));
        return writePictureFile(output, picture, format, error) ? exitOk : fail(exitBadInput, error);
    }
    // The name goes into a fixed field that also needs its terminator: 255 characters fit, 256 are
    // refused.
    if (input.size() >= sizeof(FileRef::name)) return fail(exitBadInput, input + ": the path is longer than 255 characters");
    startEngine();
    // The switches belong to the engine, so they are set after startEngine creates it and before
    // the picture is loaded.
    showEngine->alphaBlur = blur;
    showEngine->videoColors = videoColors;
    showEngine->showPictureErrors = true;
    std::string message;
    collectMessages(&message);
    int32_t slot = loadPictureIntoSlot(fileRefFor(input.c_str()), -1);
    // Collecting must end before message goes out of scope, as the collector holds its address.
    collectMessages(nullptr);
    // In a new engine the first picture takes slot 0 and brings the count to one; anything else
    // means that the load failed. The collected message gives the reason, with a general text when
    // there was none.
    if (slot != 0 || showEngine->pictureCount != 1)
        return fail(exitBadInput,
                    copy.rename(input + ": " + (message.empty() ? std::string("Can't read image file") : message)));
    return writePictureFile(output, showEngine->pictureImages[0], format, error) ? exitOk : fail(exitBadInput, error);
}
