// trundlewick: renders shows outside the host, decodes pictures, describes and builds
// show files. It drives the plug-in's own entry point the way the host does.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/commands.h"
#include "tools/render_options.h"
#include "tools/tool_common.h"

namespace {

const char usage[] =
    "usage: trundlewick COMMAND [options]   (trundlewick COMMAND --help for more)\n"
    "  render SHOW.twk -o OUTDIR   render the show's frames as the host would (SHOW.json too)\n"
    "  decode PICTURE OUT.bmp      read a picture with the plug-in's readers and write it\n"
    "  info SHOW.twk [--json]      describe a show (SHOW.json too; --at FRAME: the pictures' states)\n"
    "  build SHOW.json -o SHOW.twk make a show file from its JSON description\n"
    "  preview SHOW.twk -o SHEET   a contact sheet of the show's frames, numbered\n"
    "  demo OUTDIR                 render the project's demo show\n"
    "  --version                   the tool's version\n";

}  // namespace

// The parser returns -1 to go on and otherwise an exit status: --help ends here with exitOk, a bad
// option with exitBadUsage. runRender starts only on -1, when the options are complete.
int renderCommand(int argc, char** argv, int start) {
    RenderOptions options;
    int status = parseRenderOptions(argc, argv, start, options);
    return status >= 0 ? status : runRender(options);
}

int main(int argc, char** argv) {
    // Called without a command, the usage is an error message and goes to stderr; asked for with
    // --help, it is the output and goes to stdout with exitOk. The comma prints first and then
    // yields the status.
    if (argc < 2) return std::fputs(usage, stderr), exitBadUsage;
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") return std::fputs(usage, stdout), exitOk;
    if (command == "--version" || command == "version") return std::printf("%s\n", toolVersion), exitOk;
    // The 2 is the index of the first argument after the command: in "trundlewick render a.twk"
    // that is a.twk.
    if (command == "render") return renderCommand(argc, argv, 2);
    if (command == "decode") return decodeCommand(argc, argv, 2);
    if (command == "info") return infoCommand(argc, argv, 2);
    if (command == "build") return buildCommand(argc, argv, 2);
    if (command == "demo") return demoCommand(argc, argv, 2);
    if (command == "preview") return previewCommand(argc, argv, 2);
    return fail(exitBadUsage, "unknown command " + command + " (see trundlewick --help)");
}
