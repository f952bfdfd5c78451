// trundlewick build: a show described in JSON becomes a show file.
#include <cstdio>
#include <cstring>

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "tools/commands.h"
#include "tools/show_json.h"
#include "tools/tool_common.h"

namespace {

const char buildUsage[] =
    "usage: trundlewick build SHOW.json -o SHOW.twk\n"
    "Writes the show described in JSON (the form trundlewick info --json prints) as a\n"
    "show file. Without a \"stamp\" the show gets a new change stamp.\n"
    "  -o, --out FILE  the show file to write\n";

}  // namespace

// Reads the description; the JSON library's own error (with its position) is
// caught here and becomes the one-line message.
bool readJsonFile(const std::string& path, Json& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    try {
        out = Json::parse(bytes.begin(), bytes.end());
    } catch (const Json::exception& e) {
        std::string what = e.what();
        size_t cut = what.find("] ");
        error = path + ": not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
        return false;
    }
    return true;
}

// Writes the engine's show as a show file: the stored show's bytes, no more.
bool writeShowFile(const std::string& path, bool hasStamp, uint16_t stamp, std::string& error) {
    std::vector<uint8_t> block(size_t(showBlockSize()), 0);
    int32_t size = writeShow(block.data(), int32_t(block.size()));
    if (size <= 0) return error = path + ": the show could not be stored", false;
    if (hasStamp) {
        std::memcpy(block.data() + 2, &stamp, 2);
        showEngine->changeStamp = stamp;
    }
    return writeWholeFile(path, block.data(), size_t(size), error);
}

int buildCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, input, output;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(buildUsage, stdout), exitOk;
        if (a == "-o" || a == "--out") {
            if (!args.value(a, output)) return exitBadUsage;
        } else if (!a.empty() && a[0] == '-') {
            return fail(exitBadUsage, "build: unknown option " + a + " (see trundlewick build --help)");
        } else if (input.empty()) {
            input = a;
        } else {
            return fail(exitBadUsage, "build: one description at a time (" + input + " and " + a + ")");
        }
    }
    if (input.empty() || output.empty()) return fail(exitBadUsage, "build: give SHOW.json -o SHOW.twk (see --help)");
    routeMessages();
    Json show;
    std::string error;
    if (!readJsonFile(input, show, error)) return fail(exitBadInput, error);
    startEngine();
    bool hasStamp = false;
    uint16_t stamp = 0;
    if (!showFromJson(show, hasStamp, stamp, error)) return fail(exitBadInput, input + ": " + error);
    if (hasStamp && stamp == 0)
        warn(input + ": change stamp 0 is the stamp of a new engine: the plug-in will render no pictures of this show");
    if (!writeShowFile(output, hasStamp, stamp, error)) return fail(exitBadInput, error);
    return exitOk;
}
