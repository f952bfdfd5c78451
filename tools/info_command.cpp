// trundlewick info: what a show file holds, readable or as JSON.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "tools/commands.h"
#include "tools/show_json.h"
#include "tools/show_pictures.h"
#include "tools/tool_common.h"

namespace {

const char infoUsage[] =
    "usage: trundlewick info SHOW.twk|SHOW.json [--json] [-o FILE] [--at FRAME] [--aspect 4:3|16:9]\n"
    "                        [--pictures DIR]\n"
    "Describes the show: its pictures with their effects, tints, locks and keys (with\n"
    "their eases), its flags and its background and sound-track references. SHOW -\n"
    "reads the show file from stdin.\n"
    "  --json            the same as JSON, in the form trundlewick build reads\n"
    "  -o, --out FILE    write it there instead of to stdout (-o - is stdout)\n"
    "  --at FRAME        every picture's state at that frame instead: x, y (its centre\n"
    "                    on the stage), width, height, rotation and amount\n"
    "  --aspect 4:3|16:9 the stage the show is rendered on (default: the JSON's\n"
    "                    \"aspect\", else 4:3)\n"
    "  --pictures DIR    where to look for pictures (after beside the show and the\n"
    "                    current folder)\n";

// For display: an unset reference reads "(none)". The length limit covers a name that fills the
// field without a terminator.
std::string name(const FileRef& ref) {
    std::string n(ref.name, strnlen(ref.name, sizeof ref.name));
    return n.empty() ? "(none)" : n;
}

// The word packs three things: thousands give the type, the rest the speed, and the lowest bit
// turns curves off. 2051 is type 2, speed 50, no curves. Anything else is shown as the raw number.
std::string easeText(float ease) {
    // The range is tested before the conversion, because converting a NaN or a float too large for
    // int32_t is undefined. The last comparison rejects fractions.
    if (ease >= 0 && ease < 5000 && ease == float(int32_t(ease))) {
        int32_t s = int32_t(ease);
        return std::string(easeTypeName(s / 1000)) + ", speed " + std::to_string((s % 1000) & ~1) +
               (s & 1 ? ", no curves" : "");
    }
    char text[40];
    std::snprintf(text, sizeof text, "ease word %g", double(ease));
    return text;
}

// Describes the show now held by the global engine. The path, stamp, aspect and problems are
// passed in because they come from the file or the command line.
void printText(const std::string& path, uint16_t stamp, StageAspect aspect, const std::vector<std::string>& problems) {
    const ShowEngine& e = *showEngine;
    std::printf("%s: %d picture%s, change stamp %u\n", path.c_str(), int(e.pictureCount), e.pictureCount == 1 ? "" : "s",
                unsigned(stamp));
    std::printf("stage: %s\n", stageText(aspect).c_str());
    if (e.pictureCount > 0) {
        float length;
        // The show's length is kept as the bits of a float in the first key of the first picture,
        // so it is copied bytewise, not converted. Without pictures there is no such key to read.
        std::memcpy(&length, &e.tracks[0][0].reserved11, 4);
        std::printf("length: %g frames\n", double(length));
    }
    std::printf("video colours: %s\nsoft edges: %s\n", e.videoColors ? "on" : "off", e.alphaBlur ? "on" : "off");
    std::printf("background: %s\nsound track: %s\n", name(e.backgroundFile).c_str(), name(e.soundTrackFile).c_str());
    for (int32_t p = 0; p < e.pictureCount; ++p) {
        const char* effect = effectName(e.effects[p]);
        uint32_t c = e.tintColors[p];
        std::printf("\npicture %d: %s%s\n", int(p + 1), name(e.pictureFiles[p]).c_str(),
                    size_t(p) < problems.size() && !problems[size_t(p)].empty() ? "  (cannot be read)" : "");
        // effectName can return null, and the number is then printed. The temporary string lives
        // until the end of the statement, so its pointer stays valid for the call.
        std::printf("  effect %s", effect ? effect : std::to_string(e.effects[p]).c_str());
        // Red is the lowest byte of the tint, so 0x00332211 prints as #112233.
        std::printf(", tint #%02x%02x%02x, %s, %d key%s\n", unsigned(c & 255), unsigned((c >> 8) & 255),
                    unsigned((c >> 16) & 255), e.locked[p] ? "locked" : "unlocked", int(e.keyCounts[p]),
                    e.keyCounts[p] == 1 ? "" : "s");
        std::printf("  %8s %9s %9s %9s %9s %9s %7s  %s\n", "frame", "x", "y", "width", "height", "rotation", "amount",
                    "ease");
        for (int32_t k = 0; k < e.keyCounts[p]; ++k) {
            const KeyFrame& key = e.tracks[p][k];
            std::printf("  %8d %9.2f %9.2f %9.2f %9.2f %9.2f %7.2f  %s\n", int(key.frame), double(key.x), double(key.y),
                        double(key.width), double(key.height), double(key.rotation), double(key.amount),
                        easeText(key.ease).c_str());
        }
    }
}

// Every picture's evaluated state at one frame.
void printStates(int32_t frame, StageAspect aspect, bool json) {
    const ShowEngine& e = *showEngine;
    // Text is printed picture by picture, but JSON is gathered here and printed in one piece at
    // the end, with frame and stage around it.
    Json states = Json::array();
    if (!json) {
        std::printf("frame %d on a %s stage\n", int(frame), stageText(aspect).c_str());
        std::printf("%8s %9s %9s %9s %9s %9s %7s  %s\n", "picture", "x", "y", "width", "height", "rotation", "amount",
                    "file");
    }
    for (int32_t p = 0; p < e.pictureCount; ++p) {
        KeyFrame s;
        e.evaluatePicture(s, p, frame, false);
        if (json) {
            Json state;
            // Pictures are numbered from 1, as in the text form, while the engine's slots start at
            // 0.
            state["picture"] = p + 1;
            state["file"] = name(e.pictureFiles[p]);
            state["x"] = s.x, state["y"] = s.y, state["width"] = s.width, state["height"] = s.height;
            state["rotation"] = s.rotation, state["amount"] = s.amount;
            states.push_back(state);
        } else {
            std::printf("%8d %9.2f %9.2f %9.2f %9.2f %9.2f %7.2f  %s\n", int(p + 1), double(s.x), double(s.y),
                        double(s.width), double(s.height), double(s.rotation), double(s.amount),
                        name(e.pictureFiles[p]).c_str());
        }
    }
    if (json) {
        Json out;
        out["frame"] = frame;
        out["stage"] = {{"width", stageWidthFor(aspect)}, {"height", stageHeightOfTool}, {"aspect", aspectName(aspect)}};
        out["pictures"] = states;
        std::printf("%s\n", out.dump(2).c_str());
    }
}

}  // namespace

// The file's bytes are obtained first, from a show file or from JSON, and everything is checked
// before the output is opened. The engine then reads those bytes, and one of three printers
// describes the result on stdout, which -o redirects to a file.
int infoCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, v, show, folder, out = "-";
    bool json = false, aspectGiven = false;
    // -1 means that --at was not given; frame 0 is a valid request.
    int32_t at = -1;
    StageAspect aspect = StageAspect::standard;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(infoUsage, stdout), exitOk;
        if (a == "--json") json = true;
        else if (a == "-o" || a == "--out") {
            if (!args.value(a, out)) return exitBadUsage;
        }
        else if (a == "--pictures") {
            if (!args.value(a, folder)) return exitBadUsage;
        } else if (a == "--at") {
            if (!args.value(a, v)) return exitBadUsage;
            int32_t last = 0;
            // Borrows the range parser: 3:9 leaves two different ends and is refused.
            if (!parseFrameRange(v, at, last) || at != last) return fail(exitBadUsage, "--at " + v + ": expected a frame number");
        } else if (a == "--aspect") {
            if (!args.value(a, v)) return exitBadUsage;
            if (!parseAspect(v, aspect)) return fail(exitBadUsage, "--aspect " + v + ": expected 4:3 or 16:9");
            aspectGiven = true;
        } else if (a.size() > 1 && a[0] == '-') return fail(exitBadUsage, "info: unknown option " + a + " (see trundlewick info --help)");
        else if (show.empty()) show = a;
        else return fail(exitBadUsage, "info: one show at a time (" + show + " and " + a + ")");
    }
    if (args.bad()) return exitBadUsage;
    if (show.empty()) return fail(exitBadUsage, "info: which show? (see trundlewick info --help)");
    routeMessages();
    std::vector<uint8_t> bytes;
    std::string error;
    ShowExtras extras;  // a JSON show may name its stage
    if (!readShowOrJson(show, bytes, extras, error)) return fail(exitBadInput, error);
    // The command line wins over the JSON's aspect. Setting aspectGiven makes the JSON output name
    // the aspect in either case.
    if (!aspectGiven && extras.hasAspect) aspect = extras.aspect, aspectGiven = true;
    const std::string subject = show == "-" ? "stdin" : show;
    // The length stored in the show is preferred, with the JSON's as the fallback. If neither is
    // at least 1, the length is unknown and --at goes unchecked; with 300 frames, 299 is accepted
    // and 300 refused.
    const int32_t length = storedShowLength(bytes) >= 1 ? storedShowLength(bytes) : extras.length;
    if (at >= 0 && length >= 1 && at >= length)
        return fail(exitBadUsage, "--at " + std::to_string(at) + ": the show has " + std::to_string(length) +
                                      " frames, 0 to " + std::to_string(length - 1));
    // Where each picture is found, checked on a copy: the description keeps the names.
    std::vector<uint8_t> resolved = bytes;
    std::vector<std::string> problems = findShowPictures(resolved, show, folder);
    // The names come from the untouched bytes, so warnings show them as the show stores them.
    warnMissingPictures(problems, storedPictureNames(bytes), subject);
    startEngine();
    setStage(aspect);
    if (!setPictureFolder(folder, error)) return fail(exitBadUsage, error);  // "" clears the settings' folder
    // Reading loads the pictures as the plug-in does; a missing one keeps its slot.
    std::string messages;
    // Missing pictures have been warned about above, so what the loading says is caught and not
    // shown. Collecting ends right after the read because messages is a local string.
    collectMessages(&messages);
    showEngine->showPictureErrors = false;
    // The original bytes are read, not the resolved copy; otherwise the description would print
    // the places found instead of the stored names.
    bool read = readShow(bytes.data(), int32_t(bytes.size()), false);
    collectMessages(nullptr);
    if (!read) return fail(exitBadInput, subject + ": the plug-in does not take it for a show");
    uint16_t stamp = storedChangeStamp(bytes);
    // A file named with -o is written whole under a temporary name, then renamed.
    const std::string part = temporaryName(out);
    // Redirecting stdout lets the printing functions use plain printf for both destinations. From
    // here on, nothing but the description may be printed to stdout.
    if (out != "-" && !std::freopen(part.c_str(), "w", stdout))
        return fail(exitBadInput, out + ": cannot create: " + std::strerror(errno));
    // --at decides first, and --json then merely selects the form of the states.
    if (at >= 0)
        printStates(at, aspect, json);
    else if (json)
        std::printf("%s\n", showToJson(stamp, aspectGiven ? aspectName(aspect) : nullptr).dump(2).c_str());
    else
        printText(subject, stamp, aspect, problems);
    if (out != "-") {
        // The printf results above are not tested one by one; a failure in any of them shows up
        // here in the flush or the stream's error flag.
        bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
        // fclose comes first so that it runs even after a failed flush. The rename happens last
        // and only if all went well, so a failed write leaves an existing file at out as it was.
        written = std::fclose(stdout) == 0 && written && replaceFile(part, out);
        if (!written) {
            // The incomplete temporary file is not left behind.
            std::remove(part.c_str());
            return fail(exitBadInput, out + ": cannot write: " + std::strerror(errno));
        }
    }
    return exitOk;
}
