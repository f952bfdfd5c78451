// trundlewick build: a show described in JSON becomes a show file.
#include <cstdio>
#include <cstring>

#include "engine/show_engine.h"
#include "tools/commands.h"
#include "tools/show_json.h"
#include "tools/show_pictures.h"
#include "tools/tool_common.h"

namespace {

const char buildUsage[] =
    "usage: trundlewick build SHOW.json -o SHOW.twk [--pictures DIR] [--strict]\n"
    "Writes the show described in JSON (the form trundlewick info --json prints) as a\n"
    "show file. Without a \"stamp\" the show gets a new change stamp. \"-\" reads the\n"
    "description from stdin; -o - writes the show file to stdout.\n"
    "  -o, --out FILE  the show file to write\n"
    "  --pictures DIR  where to look for pictures (after beside SHOW.json and the current folder)\n"
    "  --strict        a picture that cannot be read is an error, not a warning\n";

}  // namespace

// Parses the arguments, then fills the global engine and extras from the JSON, checks the pictures
// and writes the file. Everything that can refuse the show comes before writeShowFile, so a
// rejected description creates no output.
int buildCommand(int argc, char** argv, int start) {
    ArgumentReader args(argc, argv, start);
    std::string a, input, output, folder;
    bool strict = false, inputGiven = false;
    while (args.next(a)) {
        if (a == "--help" || a == "-h") return std::fputs(buildUsage, stdout), exitOk;
        if (a == "-o" || a == "--out") {
            if (!args.value(a, output)) return exitBadUsage;
        } else if (a == "--pictures") {
            if (!args.value(a, folder)) return exitBadUsage;
        } else if (a == "--strict") {
            // Strictness takes effect after the picture check, so its place among the arguments
            // does not matter.
            strict = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // The length test lets a lone "-" through as the input name, which stands for stdin.
            return fail(exitBadUsage, "build: unknown option " + a + " (see trundlewick build --help)");
        } else if (!inputGiven) {
            // A flag, not input.empty(), records the first name: an empty argument still counts as
            // one, and is then refused below.
            input = a, inputGiven = true;
        } else {
            return fail(exitBadUsage, "build: one description at a time (" + input + " and " + a + ")");
        }
    }
    if (args.bad()) return exitBadUsage;
    if (input.empty() || output.empty()) return fail(exitBadUsage, "build: give SHOW.json -o SHOW.twk (see --help)");
    routeMessages();
    const std::string subject = input == "-" ? "stdin" : input;
    Json show;
    std::string error;
    if (!readJsonFile(input, show, error)) return fail(exitBadInput, error);
    startEngine();
    ShowExtras extras;
    if (!showFromJson(show, extras, error)) return fail(exitBadInput, subject + ": " + error);
    if (extras.hasStamp && extras.stamp == 0)
        warn(subject + ": change stamp 0 is the stamp of a new engine: the plug-in will render no pictures of this show");
    if (extras.hasAspect && extras.aspect != StageAspect::standard)
        warn(subject + ": a show file does not hold the stage's aspect: render it with --aspect " +
             aspectName(extras.aspect));
    // Names are stored as written; the check only tells which pictures will be missing.
    std::vector<std::string> problems, names;
    for (int32_t p = 0; p < showEngine->pictureCount; ++p) {
        // At most 255 characters are taken, so a name that fills its field without a terminator is
        // not read past its end. The path declared here receives the place found and is dropped.
        std::string name(showEngine->pictureFiles[p].name, strnlen(showEngine->pictureFiles[p].name, 255)), path;
        names.push_back(name);
        // A name under three characters is not searched for and gets an empty problem. It is still
        // pushed, because problems and names must stay parallel: problems[p] belongs to names[p].
        problems.push_back(name.size() < 3 ? std::string() : findPicture(name, input, folder, path));
    }
    int32_t missing = warnMissingPictures(problems, names, subject);
    // The warnings have been given by now in either mode; --strict adds the failing exit status.
    if (strict && missing > 0)
        return fail(exitBadInput, subject + ": " + std::to_string(missing) + " picture" + (missing == 1 ? "" : "s") +
                                      " cannot be read (--strict)");
    if (!writeShowFile(output, extras, error)) return fail(exitBadInput, error);
    return exitOk;
}
