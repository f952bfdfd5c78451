/*
 * Reads and writes files, checks stored shows, sets up the engine and parses command-line text.
 * Files are written under a temporary name in the target's folder and renamed once complete, so a
 * failed write leaves the old file in place. Engine messages arrive through one hook, and two
 * shared variables decide whether they are collected in a string or printed. The engine has to be
 * started before the picture folder or the stage is set.
 */
#include "tools/tool_common.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "engine/show_engine.h"
#include "engine/show_serialiser.h"
#include "pictures/png_writer.h"
#include "platform/data_file.h"
#include "platform/services.h"
#include "platform/utilities.h"
#include "platform/window_layer.h"

namespace {

std::string messageSubject;
std::string* collected = nullptr;

// A collecting string takes precedence over printing, and several messages in it are joined as
// "first; second". The subject prefixes printed messages only.
void onMessage(const char* text) {
    if (collected) {
        if (!collected->empty()) *collected += "; ";
        *collected += text;
    } else if (messageSubject.empty()) {
        warn(text);
    } else {
        warn(messageSubject + ": " + text);
    }
}

}  // namespace

// Reads a number of at most 4 bytes in the show's own byte order, which the magic in the first two
// bytes tells. Out of range gives 0, so a caller cannot tell that from a stored 0. Signed fields
// need a cast to int32_t by the caller.
uint32_t storedNumber(const std::vector<uint8_t>& bytes, size_t at, int32_t count) {
    if (bytes.size() < 2 || at + size_t(count) > bytes.size()) return 0;
    uint16_t magic;
    std::memcpy(&magic, bytes.data(), 2);
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, size_t(count));
    // Only the bytes read are reversed: a swapped 2-byte field 12 34 (hex) becomes 34 12 and reads
    // as 0x1234.
    if (magic == showMagicSwapped) reverseBytes(&value, count);
    return value;
}

namespace {

std::string systemReason() { return std::strerror(errno); }

void setBinary(std::FILE* stream) {
#if defined(_WIN32)
    // In text mode Windows would change line ends and so corrupt binary data.
    _setmode(_fileno(stream), _O_BINARY);
#else
    (void)stream;
#endif
}


}  // namespace

const char toolVersion[] = "trundlewick 1.0";

bool replaceFile(const std::string& from, const std::string& to) {
#if defined(_WIN32)
    // Plain rename on Windows refuses an existing target, hence the replace flag. Neither branch
    // moves a file to another volume.
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
#else
    return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

const char* temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // A variable that is set but empty counts as unset.
    if (!folder || !*folder) folder = std::getenv("TEMP");
    return folder && *folder ? folder : "/tmp";
}

long processNumber() {
#if defined(_WIN32)
    return long(GetCurrentProcessId());
#else
    return long(getpid());
#endif
}


// Hands the code back so that a caller can print and return in one statement.
int fail(int code, const std::string& text) {
    std::fprintf(stderr, "trundlewick: %s\n", text.c_str());
    return code;
}

void warn(const std::string& text) { std::fprintf(stderr, "trundlewick: %s\n", text.c_str()); }

// Until this has run, neither the subject nor the collecting string has any effect on engine
// messages.
void routeMessages() { setMessageHook(onMessage); }
void setMessageSubject(const std::string& subject) { messageSubject = subject; }
// The string is borrowed and must outlive the collecting; null goes back to printing.
void collectMessages(std::string* into) { collected = into; }

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    const bool standardInput = path == "-";
    if (standardInput) setBinary(stdin);
    std::FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    const std::string shown = standardInput ? "stdin" : path;
    if (!f) return error = path + ": cannot open: " + systemReason(), false;
    bytes.clear();
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. An empty
    // file succeeds with no bytes.
    bool ok = !std::ferror(f);
    if (!standardInput) std::fclose(f);
    if (!ok) return error = shown + ": cannot read: " + systemReason(), false;
    return true;
}

// "out/a.png" becomes "out/.a.png.part". Staying in the same folder keeps the later rename on one
// volume.
std::string temporaryName(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(0, base) + "." + path.substr(base) + ".part";
}

bool writeWholeFile(const std::string& path, const uint8_t* bytes, size_t count, std::string& error) {
    if (path == "-") {
        setBinary(stdout);
        bool ok = std::fwrite(bytes, 1, count, stdout) == count;
        ok = std::fflush(stdout) == 0 && ok;
        if (!ok) error = "stdout: cannot write: " + systemReason();
        return ok;
    }
    const std::string part = temporaryName(path);
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return error = path + ": cannot create: " + systemReason(), false;
    bool ok = std::fwrite(bytes, 1, count, f) == count;
    // Buffered data may fail to reach the disk only at closing, so the result of fclose counts
    // too. It stands before "&& ok" so that the file is closed even after a failed write.
    ok = std::fclose(f) == 0 && ok;
    if (ok && !replaceFile(part, path)) ok = false;
    if (!ok) {
        error = path + ": cannot write: " + systemReason();
        std::remove(part.c_str());
    }
    return ok;
}

bool readShowFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
    if (!readWholeFile(path, bytes, error)) return false;
    uint16_t magic = 0;
    if (bytes.size() >= 2) std::memcpy(&magic, bytes.data(), 2);
    if (bytes.size() < size_t(showHeaderSize) || (magic != showMagic && magic != showMagicSwapped))
        return error = path + ": not a show file (it does not start with a show's header)", false;
    // The size field may be smaller than the file, in which case the extra bytes stay in the
    // result. A negative size is caught by the first check.
    int64_t size = int32_t(storedNumber(bytes, 4, 4));
    if (size < showHeaderSize + 4)
        return error = path + ": damaged show: its size field says " + std::to_string(size) +
                       " bytes, less than a show's header", false;
    if (size > int64_t(bytes.size()))
        return error = path + ": damaged show: it should hold " + std::to_string(size) + " bytes but holds " +
                       std::to_string(bytes.size()), false;
    return true;
}

// Takes the length from the first key of the first picture, and returns 0 when the show has no
// such key or the value is out of range.
int32_t storedShowLength(const std::vector<uint8_t>& bytes) {
    const size_t record = size_t(showHeaderSize);
    const size_t key0 = record + size_t(pictureRecordSize);
    int32_t size = int32_t(storedNumber(bytes, 4, 4));
    if (int64_t(key0) + int64_t(sizeof(KeyFrame)) > size) return 0;
    if (int32_t(storedNumber(bytes, record + 294, 4)) < 1) return 0;
    // Fetched as a whole number so that the byte order is put right before the bits are taken as a
    // float.
    uint32_t word = storedNumber(bytes, key0 + 44, 4);
    float length;
    std::memcpy(&length, &word, 4);
    // 2147483520 is the largest float below 2^31, so the cast to int32_t cannot overflow. Written
    // as a negation, the test also rejects NaN.
    if (!(length >= 1 && length <= 2147483520.0f)) return 0;
    return int32_t(length);
}

uint16_t storedChangeStamp(const std::vector<uint8_t>& bytes) { return uint16_t(storedNumber(bytes, 2, 2)); }

void startEngine() {
    // Further calls do nothing, so any command may ask for the engine without checking.
    if (showEngine) return;
    initWindowLayer(moduleHandle, "Trundlewick", 101);
    showEngine = new ShowEngine();
}

bool setPictureFolder(const std::string& folder, std::string& error) {
    std::string path = folder;
    if (!path.empty() && !isPathSeparator(path.back())) path += '/';
    // Measured after the separator is added, so a folder of 255 characters without one is refused.
    // An empty folder stays empty and clears the setting.
    if (path.size() >= sizeof showEngine->altImageFolder.name)
        return error = folder + ": the picture folder's path is longer than 255 characters", false;
    copyText(showEngine->altImageFolder.name, path.c_str(), int32_t(sizeof showEngine->altImageFolder.name));
    return true;
}

bool readPictureFile(const std::string& path, Image& picture, std::string& error) {
    FileRef ref = fileRefFor(path.c_str());
    if (path.size() >= sizeof ref.name) return error = path + ": the path is longer than 255 characters", false;
    std::string message;
    collectMessages(&message);
    int32_t result = picture.loadPicture(ref, nullptr, true);
    collectMessages(nullptr);
    if (result == loadLoaded) return true;
    error = path + ": " + (message.empty() ? std::string("Can't read image file") : message);
    return false;
}

bool toFrame32(const Image& picture, Image& frame) {
    if (!frame.allocate(picture.width(), picture.height(), 32)) return false;
    if (!picture.scaleInto(&frame, 0, 0)) return false;
    // Depths below 32 bits bring no alpha of their own, so the frame is made opaque; a 32-bit
    // picture keeps its alpha.
    if (picture.depth() < 32) frame.setAlpha(255);
    return true;
}

bool parseFormat(const std::string& text, PictureFormat& format) {
    if (text == "bmp") return format = PictureFormat::bmp, true;
    if (text == "tga") return format = PictureFormat::tga, true;
    if (text == "png") return format = PictureFormat::png, true;
    return false;
}

const char* formatExtension(PictureFormat format) {
    return format == PictureFormat::tga ? "tga" : format == PictureFormat::png ? "png" : "bmp";
}

namespace {

// Reasons are given without the path, which the caller puts in front. error must come in empty,
// because the check after closing keeps an earlier reason instead of replacing it.
bool writeWithPluginWriter(const std::string& path, Image& image, PictureFormat format, std::string& error) {
    DataFile file;
    file.stream = std::fopen(path.c_str(), "wb");
    if (!file.stream) return error = "cannot create: " + systemReason(), false;
    file.file = fileRefFor(path.c_str());
    bool ok = format == PictureFormat::png ? writePng(image, file)
                                           : image.writePicture(file, format == PictureFormat::tga ? 1 : 0);
    ok = std::fflush(file.stream) == 0 && !std::ferror(file.stream) && ok;
    if (!ok) error = "cannot write: " + systemReason();
    ok = std::fclose(file.stream) == 0 && ok;
    file.stream = nullptr;
    if (!ok && error.empty()) error = "cannot write: " + systemReason();
    return ok;
}

}  // namespace

bool writePictureFile(const std::string& path, Image& image, PictureFormat format, std::string& error) {
    const bool toStdout = path == "-";
    // Standard output also goes through a file first, since the writers are handed a file they
    // opened by name. The process number keeps runs at the same time from sharing it.
    std::string part = toStdout ? temporaryName(std::string(temporaryFolder()) + "/trundlewick-" +
                                                std::to_string(processNumber()) + ".out")
                                : temporaryName(path);
    std::string reason;
    bool ok = writeWithPluginWriter(part, image, format, reason);
    if (ok && toStdout) {
        std::vector<uint8_t> bytes;
        ok = readWholeFile(part, bytes, reason) && writeWholeFile("-", bytes.data(), bytes.size(), reason);
        // Removed whether or not the copy to standard output succeeded.
        std::remove(part.c_str());
        if (!ok) error = reason;
        return ok;
    }
    if (ok && !replaceFile(part, path)) ok = false, reason = "cannot write: " + systemReason();
    if (!ok) {
        error = path + ": " + reason;
        std::remove(part.c_str());
    }
    return ok;
}

bool parseSize(const std::string& text, int32_t& width, int32_t& height) {
    int w = 0, h = 0;
    char end = 0;
    // The extra %c catches trailing text: "640x480" fills two fields and passes, "640x480p" fills
    // three and fails. The results are left untouched on failure.
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &end) != 2) return false;
    if (w < 1 || h < 1 || w > maxPictureSide || h > maxPictureSide) return false;
    width = w, height = h;
    return true;
}

bool parseFrameRange(const std::string& text, int32_t& first, int32_t& last) {
    int a = 0, b = 0;
    char end = 0;
    if (text.find(':') == std::string::npos) {
        // One frame.
        if (std::sscanf(text.c_str(), "%d%c", &a, &end) != 1 || a < 0) return false;
        first = last = a;
        return true;
    }
    // Both ends belong to the range, so "5:5" means the same as "5", and a range running backwards
    // is refused.
    if (std::sscanf(text.c_str(), "%d:%d%c", &a, &b, &end) != 2 || a < 0 || b < a) return false;
    first = a, last = b;
    return true;
}

bool parseCount(const std::string& text, int32_t& value) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol reports overflow only through errno, which is why it is cleared first. Empty text
    // needs its own test, because there the end pointer already stands on the closing zero.
    if (text.empty() || *end || errno || v < 1 || v > 100000000) return false;
    value = int32_t(v);
    return true;
}

bool parseRate(const std::string& text, int32_t& scale, int32_t& sampleSize) {
    int num = 0, den = 0;
    char end = 0;
    // A fraction is kept as written, not reduced: "30000/1001" gives exactly these two numbers.
    // Other text with a slash falls through and fails the digit test below.
    if (std::sscanf(text.c_str(), "%d/%d%c", &num, &den, &end) == 2) {
        if (num < 1 || den < 1) return false;
        scale = num, sampleSize = den;
        return true;
    }
    // A decimal: whole digits, optionally a point and up to six more digits.
    size_t point = text.find('.');
    std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 6 || fraction.size() > 6) return false;
    for (char c : whole + fraction)
        if (c < '0' || c > '9') return false;
    int64_t denominator = 1;
    for (size_t i = 0; i < fraction.size(); ++i) denominator *= 10;
    // The point is removed by scaling: "29.97" becomes 2997 over 100. Six digits on each side keep
    // the products below within 64 bits.
    int64_t numerator = std::stoll(whole) * denominator + (fraction.empty() ? 0 : std::stoll(fraction));
    if (numerator < 1) return false;
    if (!fraction.empty()) {
        // N x 1000/1001 rounded to the digits given, as the broadcast rates are written.
        int64_t n = (numerator * 1001 + denominator * 500) / (denominator * 1000);
        double exact = double(n) * 1000.0 / 1001.0;
        double written = double(numerator) / double(denominator);
        double step = 0.5 / double(denominator);
        // "29.97" gives n = 30 and 30000/1001 = 29.97003, within half a last digit, so the exact
        // rate is used. The last condition spares whole rates: "24.0" would otherwise match
        // 24000/1001 = 23.976 at one digit.
        if (n > 0 && exact - written < step && written - exact <= step && numerator % denominator != 0) {
            scale = int32_t(n * 1000), sampleSize = 1001;
            return true;
        }
    }
    // Euclid's algorithm leaves the greatest common divisor in a: "12.5" is 125 over 10, the
    // divisor is 5, and the rate becomes 25/2.
    int64_t a = numerator, b = denominator;
    while (b) {
        int64_t t = a % b;
        a = b, b = t;
    }
    // Many digits may not reduce enough: "12345.678901" keeps the numerator 12345678901, too large
    // for 32 bits, and is refused.
    if (numerator / a > 2147483647) return false;
    scale = int32_t(numerator / a), sampleSize = int32_t(denominator / a);
    return true;
}

// Only the text is lowered, so the ending must be given in lower case: "SHOW.JSON" ends with
// ".json", but not the other way round.
bool endsWith(const std::string& text, const std::string& end) {
    if (end.size() > text.size()) return false;
    for (size_t i = 0; i < end.size(); ++i) {
        char a = text[text.size() - end.size() + i], b = end[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

bool ArgumentReader::next(std::string& argument) {
    // A value still attached here was never fetched, so the previous option takes none. False also
    // means the end of the arguments; bad_ tells the two apart.
    if (hasAttached_) {
        bad_ = true;
        fail(exitBadUsage, option_ + " takes no value (" + option_ + "=" + attached_ + ")");
        return false;
    }
    if (at_ >= argc_) return false;
    argument = argv_[at_++];
    size_t equals = argument.find('=');
    // "--size=640x480" is split into "--size" and a waiting "640x480". Arguments without the two
    // dashes stay whole, so a file name may contain "=".
    if (argument.size() > 2 && argument.compare(0, 2, "--") == 0 && equals != std::string::npos) {
        attached_ = argument.substr(equals + 1);
        argument.resize(equals);
        hasAttached_ = true;
    }
    option_ = argument;
    return true;
}

// An attached value goes first, even an empty one as in "--name=". Otherwise the next argument is
// taken whatever it looks like, including one that starts with a dash.
bool ArgumentReader::value(const std::string& option, std::string& out) {
    if (hasAttached_) {
        out = attached_;
        hasAttached_ = false;
        return true;
    }
    if (at_ >= argc_) {
        fail(exitBadUsage, option + " needs a value (see --help)");
        return false;
    }
    out = argv_[at_++];
    return true;
}

bool parseAspect(const std::string& text, StageAspect& aspect) {
    if (text == "4:3") return aspect = StageAspect::standard, true;
    if (text == "16:9") return aspect = StageAspect::wide, true;
    return false;
}

const char* aspectName(StageAspect aspect) { return aspect == StageAspect::wide ? "16:9" : "4:3"; }

namespace {
// The engine's aspect value for each choice, made exactly as the settings value
// would make it.
float engineAspect(StageAspect aspect) { return float((aspect == StageAspect::wide ? 5625 : 7500) * 0.0001); }
}  // namespace

// 4:3 gives 0.75 / 0.75 * 640 = 640, and 16:9 gives 0.75 / 0.5625 * 640 = 853.33, rounded to 853.
int32_t stageWidthFor(StageAspect aspect) { return int32_t(0.75 / double(engineAspect(aspect)) * 640 + 0.5); }

void setStage(StageAspect aspect) {
    // Set before the engine is asked for the stage width, so that the image is allocated for the
    // new aspect.
    showEngine->aspect = engineAspect(aspect);
    showEngine->stageImage.allocate(showEngine->stageWidth(), stageHeightOfTool, 32);
}

std::string stageText(StageAspect aspect) {
    return std::to_string(stageWidthFor(aspect)) + "x" + std::to_string(stageHeightOfTool) + " (" + aspectName(aspect) +
           ")";
}
