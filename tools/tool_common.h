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

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t count, std::string& error);

// A show file checked before the plug-in sees it: long enough for a show's header,
// starting with a show's marker, and holding every byte its size field claims.
bool readShowFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
// The show's length in frames as the writer stores it (in the first picture's first
// key); 0 when the show holds none.
int32_t storedShowLength(const std::vector<uint8_t>& bytes);
uint16_t storedChangeStamp(const std::vector<uint8_t>& bytes);

// Starts the window layer and the engine the way the plug-in's entry does on its
// first call, so that the tool can set the engine up before the first frame.
void startEngine();
// The engine's alternative image folder; false when the path does not fit.
bool setPictureFolder(const std::string& folder, std::string& error);

// Reads a picture file with the plug-in's readers, in the file's own depth. On
// failure error holds the loader's message.
bool readPictureFile(const std::string& path, Image& picture, std::string& error);
// The picture as 32 bits: opaque unless it carries its own alpha.
bool toFrame32(const Image& picture, Image& frame);

// Picture file formats: writePicture's BMP (0) and Targa (1), and PNG (writePng).
enum : int32_t { bmpFormat = 0, targaFormat = 1, pngFormat = 3 };
// Writes an Image in one of them with the plug-in's own writers; a file that could not
// be written whole is removed.
bool writePictureFile(const std::string& path, Image& image, int32_t format, std::string& error);

bool parseSize(const std::string& text, int32_t& width, int32_t& height);
bool parseFrameRange(const std::string& text, int32_t& first, int32_t& last);
bool parseCount(const std::string& text, int32_t& value);  // a whole number from 1
// "NUM/DEN" or a decimal; the broadcast rates 23.976, 29.97 and 59.94 (and any other
// N x 1000/1001 written with its usual digits) become N000/1001.
bool parseRate(const std::string& text, int32_t& scale, int32_t& sampleSize);
bool endsWith(const std::string& text, const std::string& end);

// Walks a command's arguments: options with their values and the plain words.
class ArgumentReader {
public:
    ArgumentReader(int argc, char** argv, int start) : argc_(argc), argv_(argv), at_(start) {}
    bool next(std::string& argument);
    // The value after the current option; false (with a usage message) when missing.
    bool value(const std::string& option, std::string& out);

private:
    int argc_;
    char** argv_;
    int at_;
};
