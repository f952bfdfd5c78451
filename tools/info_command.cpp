// trundlewick info: what a show file holds, readable or as JSON.
#include <cstdio>
#include <cstring>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "tools/commands.h"
#include "tools/show_json.h"
#include "tools/tool_common.h"

namespace {

const char infoUsage[] =
    "usage: trundlewick info SHOW.twk [--json] [--pictures DIR]\n"
    "Describes the show: its pictures with their effects, tints, locks and keys (with\n"
    "their eases), its flags and its background and sound-track references.\n"
    "  --json          the same as JSON, in the form trundlewick build reads\n"
    "  --pictures DIR  where to look for pictures the show cannot find\n";

std::string name(const FileRef& ref) {
    std::string n(ref.name, strnlen(ref.name, sizeof ref.name));
    return n.empty() ? "(none)" : n;
}

bool found(const FileRef& ref) {
    if (std::FILE* f = std::fopen(ref.name, "rb")) return std::fclose(f), true;
    const char* base = ref.name;
    for (const char* c = ref.name; *c; ++c)
        if (c != ref.name && (*c == '/' || *c == '\\' || *c == ':')) base = c + 1;
    std::string alternative = std::string(showEngine->altImageFolder.name) + base;
    if (showEngine->altImageFolder.name[0])
        if (std::FILE* f = std::fopen(alternative.c_str(), "rb")) return std::fclose(f), true;
    return false;
}

std::string easeText(float ease) {
    if (ease >= 0 && ease < 5000 && ease == float(int32_t(ease))) {
        int32_t s = int32_t(ease);
        return std::string(easeTypeName(s / 1000)) + ", speed " + std::to_string((s % 1000) & ~1) +
               (s & 1 ? ", no curves" : "");
    }
    char text[40];
    std::snprintf(text, sizeof text, "ease word %g", double(ease));
    return text;
}

void printText(const std::string& path, uint16_t stamp) {
    const ShowEngine& e = *showEngine;
    std::printf("%s: %d picture%s, change stamp %u\n", path.c_str(), int(e.pictureCount), e.pictureCount == 1 ? "" : "s",
                unsigned(stamp));
    if (e.pictureCount > 0) {
        float length;
        std::memcpy(&length, &e.tracks[0][0].reserved11, 4);
        std::printf("length: %g frames\n", double(length));
    }
    std::printf("video colours: %s\nsoft edges: %s\n", e.videoColors ? "on" : "off", e.alphaBlur ? "on" : "off");
    std::printf("background: %s\nsound track: %s\n", name(e.backgroundFile).c_str(), name(e.soundTrackFile).c_str());
    for (int32_t p = 0; p < e.pictureCount; ++p) {
        const char* effect = effectName(e.effects[p]);
        uint32_t c = e.tintColors[p];
        std::printf("\npicture %d: %s%s\n", int(p + 1), name(e.pictureFiles[p]).c_str(),
                    found(e.pictureFiles[p]) ? "" : "  (file not found)");
        std::printf("  effect %s", effect ? effect : std::to_string(e.effects[p]).c_str());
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

}  // namespace

int infoCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, show, folder;
    bool json = false;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(infoUsage, stdout), exitOk;
        if (a == "--json") json = true;
        else if (a == "--pictures") {
            if (!args.value(a, folder)) return exitBadUsage;
        } else if (!a.empty() && a[0] == '-') return fail(exitBadUsage, "info: unknown option " + a + " (see trundlewick info --help)");
        else if (show.empty()) show = a;
        else return fail(exitBadUsage, "info: one show at a time (" + show + " and " + a + ")");
    }
    if (show.empty()) return fail(exitBadUsage, "info: which show? (see trundlewick info --help)");
    routeMessages();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readShowFile(show, bytes, error)) return fail(exitBadInput, error);
    startEngine();
    if (!folder.empty() && !setPictureFolder(folder, error)) return fail(exitBadUsage, error);
    // Reading loads the pictures as the plug-in does; a missing one keeps its slot.
    std::string messages;
    collectMessages(&messages);
    showEngine->showPictureErrors = false;
    bool read = readShow(bytes.data(), int32_t(bytes.size()), false);
    collectMessages(nullptr);
    if (!read) return fail(exitBadInput, show + ": the plug-in does not take it for a show");
    uint16_t stamp = storedChangeStamp(bytes);
    if (json)
        std::printf("%s\n", showToJson(stamp).dump(2).c_str());
    else
        printText(show, stamp);
    return exitOk;
}
