// What `trundlewick render` was asked to do, as parsed from its command line.
#pragma once
#include <cstdint>
#include <string>

#include "tools/tool_common.h"

enum class SourceKind { black, pattern, picture, clip, raw };
enum class PatternKind { moving, gradient, bars };
// Interlaced output: both fields of every frame, each at its own time. Upper: the
// field holding the top line comes first in time.
enum class FieldOrder { none, upper, lower };

struct RenderOptions {
    std::string show;          // the show file, or a show described in JSON
    std::string outDir;        // frame files go here unless rawOut
    std::string picture;       // --background
    std::string clip;          // --clip pattern with one %d
    std::string pictureFolder; // --pictures
    SourceKind source = SourceKind::black;
    PatternKind pattern = PatternKind::moving;
    PictureFormat format = PictureFormat::bmp;
    FieldOrder fields = FieldOrder::none;
    StageAspect aspect = StageAspect::standard;
    bool aspectGiven = false;
    bool rawOut = false;
    bool quiet = false;
    bool strict = false;            // warnings about the input become errors
    bool framesGiven = false;
    int32_t width = 0, height = 0;  // destination; 0 = the source's size
    int32_t first = 0, last = 0;
    int32_t length = 0;             // the clip's length; 0 = last + 1
    int32_t scale = 30000, sampleSize = 1001;
    int32_t startNumber = 0;        // the --clip file number of frame 0
    int32_t jobs = 0;               // 0 = one per core
};

// Parses the arguments after "render"; returns -1 to go on, else the exit status.
int parseRenderOptions(int argc, char** argv, int start, RenderOptions& options);
// Renders as the options say; returns the exit status.
int runRender(RenderOptions options);
