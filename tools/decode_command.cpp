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
    "pictures with alpha.\n"
    "  --as-loaded        write it as a show's slot holds it: 32 bits with alpha, soft\n"
    "                     edges and video-range colours\n"
    "  --no-blur          with --as-loaded: no edge softening\n"
    "  --no-video-colors  with --as-loaded: no video-range limiting\n";

}  // namespace

int decodeCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, input, output;
    bool asLoaded = false, blur = true, videoColors = true;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(decodeUsage, stdout), exitOk;
        if (a == "--as-loaded") asLoaded = true;
        else if (a == "--no-blur") blur = false;
        else if (a == "--no-video-colors") videoColors = false;
        else if (!a.empty() && a[0] == '-') return fail(exitBadUsage, "decode: unknown option " + a + " (see trundlewick decode --help)");
        else if (input.empty()) input = a;
        else if (output.empty()) output = a;
        else return fail(exitBadUsage, "decode: one picture at a time (see --help)");
    }
    if (output.empty()) return fail(exitBadUsage, "decode: give PICTURE OUT.bmp|OUT.tga|OUT.png (see --help)");
    const int32_t format = endsWith(output, ".tga") ? targaFormat : endsWith(output, ".png") ? pngFormat : bmpFormat;
    if (format == bmpFormat && !endsWith(output, ".bmp"))
        return fail(exitBadUsage, "decode: " + output + ": the name must end in .bmp, .tga or .png");
    if ((!blur || !videoColors) && !asLoaded) return fail(exitBadUsage, "decode: --no-blur and --no-video-colors go with --as-loaded");
    routeMessages();
    std::string error;
    if (!asLoaded) {
        Image picture(16, 16, 8);
        if (!readPictureFile(input, picture, error)) return fail(exitBadInput, error);
        return writePictureFile(output, picture, format, error) ? exitOk : fail(exitBadInput, error);
    }
    if (input.size() >= sizeof(FileRef::name)) return fail(exitBadInput, input + ": the path is longer than 255 characters");
    startEngine();
    showEngine->alphaBlur = blur;
    showEngine->videoColors = videoColors;
    showEngine->showPictureErrors = true;
    std::string message;
    collectMessages(&message);
    int32_t slot = loadPictureIntoSlot(fileRefFor(input.c_str()), -1);
    collectMessages(nullptr);
    if (slot != 0 || showEngine->pictureCount != 1)
        return fail(exitBadInput, input + ": " + (message.empty() ? std::string("Can't read image file") : message));
    return writePictureFile(output, showEngine->pictureImages[0], format, error) ? exitOk : fail(exitBadInput, error);
}
