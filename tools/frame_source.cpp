/*
 * Supplies the background picture for each frame and moves raw frames between byte streams and the
 * host's buffer. FrameSource is opened once, which settles the kind of source and, where it is
 * known, the size; fill is then called per frame and either generates, copies or reads the
 * picture. File pictures pass through picture_ and frame32_ on their way to the buffer. Raw frames
 * bypass fill: the caller moves them with the raw copying functions, which reverse the line order.
 */
#include "tools/frame_source.h"

#include <cstring>
#include <vector>

#include "tools/interrupts.h"
#include "tools/tool_common.h"

#if !defined(_WIN32)
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#endif

// Guards the snprintf call in clipFileName, where any other conversion would read an argument that
// is not passed. "f%05d.bmp" passes; "%s", "%-5d", a lone "%" at the end and a pattern with two
// numbers do not.
bool validClipPattern(const std::string& pattern) {
    int conversions = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        // The zero flag is skipped before the width is counted, so "%012d" passes with its two
        // width digits while "%123d" fails on the third.
        if (j < pattern.size() && pattern[j] == '0') ++j;
        size_t digits = 0;
        while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && digits < 2) ++j, ++digits;
        if (j >= pattern.size() || (pattern[j] != 'd' && pattern[j] != 'i')) return false;
        ++conversions;
        // Leaves i on the conversion letter; the loop's own step moves past it.
        i = j;
    }
    return conversions == 1;
}

std::string clipFileName(const std::string& pattern, int32_t frame) {
    char name[4096];
    // The pattern has been checked to hold one integer conversion and nothing else.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::snprintf(name, sizeof name, pattern.c_str(), int(frame));
#pragma GCC diagnostic pop
    // snprintf returns the length it wanted, which may exceed the array. A longer name is cut to
    // 4095 characters, and a formatting error gives an empty name.
    return n < 0 ? std::string() : std::string(name, size_t(n) < sizeof name ? size_t(n) : sizeof name - 1);
}

// The tables are static and green is rewritten on each call, so two threads must not be in here at
// once.
void fillMovingPattern(int32_t frame, HostFrameBuffer& buffer) {
    // Blue and red follow a band that moves down and across, green one that moves
    // sideways: each pixel is one look-up in each of two small tables, made once per
    // frame, so the source costs little beside the rendering it feeds.
    static uint32_t blueRed[512];
    static bool ready = false;
    if (!ready) {
        for (int32_t d = 0; d < 512; ++d) {
            const int32_t tri = d < 256 ? d : 511 - d;  // 0..255 and back
            // At d 0 blue is 64 and red 192; at d 255 they are 191 and 65. Bits 8 to 15 stay clear
            // for the green value added later.
            blueRed[d] = uint32_t(64 + tri / 2) | uint32_t(192 - tri / 2) << 16 | 0xFF000000u;
        }
        ready = true;
    }
    static std::vector<uint32_t> green;
    const int32_t w = buffer.width(), h = buffer.height();
    // The table grows and never shrinks; after a wide frame, the entries beyond w are stale but
    // are not read.
    if (green.size() < size_t(w)) green.resize(size_t(w));
    for (int32_t x = 0; x < w; ++x) {
        // The mask also wraps negative values: x 0 in frame 1 gives -2 & 255 = 254, hence green 1.
        const int32_t g = (x - frame * 2) & 255;
        green[size_t(x)] = uint32_t(g < 128 ? g : 255 - g) << 8;
    }
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* p = buffer.row(y);
        const int32_t band = y + frame * 3;
        for (int32_t x = 0; x < w; ++x, p += 4) {
            const uint32_t pixel = blueRed[(x + band) & 511] | green[size_t(x)];
            std::memcpy(p, &pixel, 4);
        }
    }
}

// Starts at the buffer's highest row because that is the top line. The raw side is packed at four
// bytes a pixel, with no padding between lines.
void copyRawFrame(const uint8_t* from, HostFrameBuffer& buffer) {
    const size_t bytes = size_t(buffer.width()) * 4;
    for (int32_t y = buffer.height() - 1; y >= 0; --y, from += bytes) std::memcpy(buffer.row(y), from, bytes);
}

void copyToRaw(HostFrameBuffer& buffer, uint8_t* to) {
    const size_t bytes = size_t(buffer.width()) * 4;
    for (int32_t y = buffer.height() - 1; y >= 0; --y, to += bytes) std::memcpy(to, buffer.row(y), bytes);
}

#if !defined(_WIN32)
// Uses scatter and gather calls so that the flipped rows need no buffer in between. A pipe may
// stop anywhere, so done counts bytes and each pass rebuilds the row list from there.
size_t moveRawRows(int fd, HostFrameBuffer& frame, bool reading) {
    const size_t rowBytes = size_t(frame.width()) * 4, whole = rowBytes * size_t(frame.height());
    size_t done = 0;
    while (done < whole) {
        iovec rows[64];
        int count = 0;
        for (size_t at = done; at < whole && count < 64; at += rowBytes - at % rowBytes, ++count) {
            const int32_t line = int32_t(at / rowBytes);
            rows[count].iov_base = frame.row(frame.height() - 1 - line) + at % rowBytes;
            rows[count].iov_len = rowBytes - at % rowBytes;
        }
        ssize_t moved = reading ? readv(fd, rows, count) : writev(fd, rows, count);
        // An interrupted call is repeated unless the signal was one that stops the render. End of
        // input and other errors leave the loop with the count so far.
        if (moved < 0 && errno == EINTR && !interruptSignal()) continue;
        if (moved <= 0) break;
        done += size_t(moved);
    }
    return done;
}
#endif

namespace {

// Tests by opening for reading, so a file that exists but may not be read counts as missing.
bool fileExists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
}

}  // namespace

// With a start number of 1, frame 0 is read from the file numbered 1.
std::string FrameSource::clipFile(int32_t frame) const { return clipFileName(clip_, frame + startNumber_); }

int32_t FrameSource::firstMissingClipFrame(int32_t from, int32_t to) const {
    for (int32_t frame = from; frame <= to; ++frame)
        if (!fileExists(clipFile(frame))) return frame;
    return to + 1;
}

// A picture or clip sets its own size and a raw source takes it from the options. Black and
// patterns keep 0 x 0, which the caller can replace through setSize.
bool FrameSource::open(const RenderOptions& options, std::string& error) {
    kind_ = options.source;
    pattern_ = options.pattern;
    clip_ = options.clip;
    startNumber_ = options.startNumber;
    width_ = height_ = 0;
    switch (kind_) {
        case SourceKind::picture:
            if (!readPictureFile(options.picture, picture_, error)) return false;
            if (!toFrame32(picture_, frame32_)) return error = options.picture + ": not enough memory", false;
            width_ = frame32_.width(), height_ = frame32_.height();
            return true;
        case SourceKind::clip:
            // The first frame is read here for its size and to report a bad clip early; fill reads
            // it again when its turn comes.
            if (!readClipFrame(options.first, error)) {
                // ffmpeg numbers the files it writes from 1: a clip one number on is that.
                if (!fileExists(clipFile(options.first)) && fileExists(clipFile(options.first + 1)))
                    error += " (" + clipFile(options.first + 1) + " exists: give --start-number " +
                             std::to_string(startNumber_ + 1) + ")";
                return false;
            }
            width_ = frame32_.width(), height_ = frame32_.height();
            return true;
        case SourceKind::raw:
            width_ = options.width, height_ = options.height;
            return true;
        default: return true;
    }
}

bool FrameSource::readClipFrame(int32_t frame, std::string& error) {
    std::string name = clipFile(frame);
    if (!readPictureFile(name, picture_, error)) return error = "frame " + std::to_string(frame) + ": " + error, false;
    if (!toFrame32(picture_, frame32_)) return error = name + ": not enough memory", false;
    return true;
}

// Both sides store the bottom row first, so rows are copied without flipping. The buffer follows
// the picture's size, which may change from one clip file to the next.
void FrameSource::copyPicture(HostFrameBuffer& buffer) {
    const int32_t w = frame32_.width(), h = frame32_.height();
    if (buffer.width() != w || buffer.height() != h) buffer.resize(w, h);
    for (int32_t y = 0; y < h; ++y) std::memcpy(buffer.row(y), frame32_.rowPointer(y), size_t(w) * 4);
}

// Black and single pictures are written once and then left alone, so the caller must keep passing
// the same buffer and not draw into it. Patterns and clips are written anew for each frame.
bool FrameSource::fill(int32_t frame, HostFrameBuffer& buffer, std::string& error) {
    switch (kind_) {
        case SourceKind::black:
            // Opaque black: blue, green and red 0, alpha 255. It never changes.
            if (!pictureCopied_) fillPattern(SourcePattern::black, frame, buffer);
            pictureCopied_ = true;
            return true;
        case SourceKind::pattern:
            if (pattern_ == PatternKind::moving) fillMovingPattern(frame, buffer);
            else fillPattern(pattern_ == PatternKind::bars ? SourcePattern::bars : SourcePattern::gradient, frame, buffer);
            return true;
        case SourceKind::picture:
            // One picture under every frame: the plug-in only reads the source.
            if (!pictureCopied_) copyPicture(buffer);
            pictureCopied_ = true;
            return true;
        case SourceKind::clip:
            if (!readClipFrame(frame, error)) return false;
            copyPicture(buffer);
            return true;
        case SourceKind::raw: return true;  // read by the caller
    }
    return true;
}
