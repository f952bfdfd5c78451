// Pieces every command of the trundlewick tool shares: how errors are reported,
// how the plug-in's own messages reach the user, reading files and show files, and
// the small argument parsers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image.h"

// Exit statuses: 1 for bad input (a file that is missing, damaged or refused), 2 for
// a command line that cannot be understood.
enum : int { exitOk = 0, exitBadInput = 1, exitBadUsage = 2 };

// Prints "trundlewick: TEXT" as one line on stderr and returns code.
int fail(int code, const std::string& text);
void warn(const std::string& text);

// The plug-in reports through message boxes. The tool shows them on stderr as one
// line that names the file being worked on, or collects them when asked to.
void routeMessages();
void setMessageSubject(const std::string& subject);
void collectMessages(std::string* into);  // null: print them again

// "-" is standard input or standard output. A file is written under a temporary
// name beside it and renamed when complete, so no half-written file is ever left.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t count, std::string& error);
// The temporary name a file is written under until it is complete.
std::string temporaryName(const std::string& path);
// Replaces `to` by the complete file `from`.
bool replaceFile(const std::string& from, const std::string& to);
const char* temporaryFolder();  // TMPDIR, else /tmp
long processNumber();

// A show file checked before the plug-in sees it: long enough for a show's header,
// starting with a show's marker, and holding every byte its size field claims.
bool readShowFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// A number of `count` bytes at `at` of a stored show, in the show's own byte order;
// 0 when it lies outside.
uint32_t storedNumber(const std::vector<uint8_t>& bytes, size_t at, int32_t count);
// The show's length in frames as the writer stores it (in the first picture's first
// key); 0 when the show holds none.
int32_t storedShowLength(const std::vector<uint8_t>& bytes);
uint16_t storedChangeStamp(const std::vector<uint8_t>& bytes);

// Starts the window layer and the engine the way the plug-in's entry does on its
// first call, so that the tool can set the engine up before the first frame.
void startEngine();
// The engine's alternative image folder ("" for none, whatever the settings file
// says); false when the path does not fit.
bool setPictureFolder(const std::string& folder, std::string& error);

// The stage the show's coordinates are measured on: 4:3 is 640 x 480, 16:9 853 x 480.
// The tool chooses it itself (default 4:3) so that a settings file on the machine
// cannot change where pictures land.
enum class StageAspect { standard, wide };
bool parseAspect(const std::string& text, StageAspect& aspect);
const char* aspectName(StageAspect aspect);  // "4:3" or "16:9"
int32_t stageWidthFor(StageAspect aspect);
constexpr int32_t stageHeightOfTool = 480;
// Sets the engine's aspect and stage image as a settings value would have.
void setStage(StageAspect aspect);
std::string stageText(StageAspect aspect);  // "640x480 (4:3)"

// Reads a picture file with the plug-in's readers, in the file's own depth. On
// failure error holds the loader's message.
bool readPictureFile(const std::string& path, Image& picture, std::string& error);
// The picture as 32 bits: opaque unless it carries its own alpha.
bool toFrame32(const Image& picture, Image& frame);

// Frame and picture file formats the tool writes.
enum class PictureFormat { bmp, tga, png };
bool parseFormat(const std::string& text, PictureFormat& format);
const char* formatExtension(PictureFormat format);
// Writes an Image with the plug-in's own writers (BMP, Targa) or as PNG, under a
// temporary name renamed when complete; "-" is standard output.
bool writePictureFile(const std::string& path, Image& image, PictureFormat format, std::string& error);

bool parseSize(const std::string& text, int32_t& width, int32_t& height);
// "A:B", or "N" for one frame.
bool parseFrameRange(const std::string& text, int32_t& first, int32_t& last);
bool parseCount(const std::string& text, int32_t& value);  // a whole number from 1
// "NUM/DEN" or a decimal; the broadcast rates 23.976, 29.97 and 59.94 (and any other
// N x 1000/1001 written with its usual digits) become N000/1001.
bool parseRate(const std::string& text, int32_t& scale, int32_t& sampleSize);
bool endsWith(const std::string& text, const std::string& end);

// Walks a command's arguments: options with their values and the plain words.
// "--option=value" is the same as "--option value"; "-" is a plain word.
class ArgumentReader {
public:
    ArgumentReader(int argc, char** argv, int start) : argc_(argc), argv_(argv), at_(start) {}
    // False at the end, and also (after a usage message; see bad()) when the last
    // option was given "=value" but takes none.
    bool next(std::string& argument);
    // The value after the current option; false (with a usage message) when missing.
    bool value(const std::string& option, std::string& out);
    bool bad() const { return bad_; }

private:
    int argc_;
    char** argv_;
    int at_;
    std::string option_, attached_;
    bool hasAttached_ = false, bad_ = false;
};

// The program's version, printed by --version.
extern const char toolVersion[];
