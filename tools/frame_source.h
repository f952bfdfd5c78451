// The clip under the show: each frame's source as the host would hand it over, from
// black, a generated pattern, one picture, numbered picture files or raw frames.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/image.h"
#include "host/simulated_host.h"
#include "tools/render_options.h"

class FrameSource {
public:
    // Reads what the source needs up front and learns its size (0 x 0 when the
    // source takes the destination's size). False with a one-line error.
    bool open(const RenderOptions& options, std::string& error);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    void setSize(int32_t width, int32_t height) { width_ = width, height_ = height; }
    // Fills the host's source buffer with the frame (not for raw sources).
    bool fill(int32_t frame, HostFrameBuffer& buffer, std::string& error);
    // The clip's file for a frame, and the first frame from `from` to `to` whose file
    // does not exist (to + 1 when every one does).
    std::string clipFile(int32_t frame) const;
    int32_t firstMissingClipFrame(int32_t from, int32_t to) const;

private:
    bool readClipFrame(int32_t frame, std::string& error);
    void copyPicture(HostFrameBuffer& buffer);

    SourceKind kind_ = SourceKind::black;
    PatternKind pattern_ = PatternKind::moving;
    std::string clip_;
    int32_t startNumber_ = 0;
    Image picture_{16, 16, 8};   // as read, in the file's depth
    Image frame32_{16, 16, 32};  // the same at 32 bits
    bool pictureCopied_ = false;
    int32_t width_ = 0, height_ = 0;
};

// True when the pattern has exactly one integer conversion (%d, %05d, %i) and no
// other conversion besides "%%".
bool validClipPattern(const std::string& pattern);
std::string clipFileName(const std::string& pattern, int32_t frame);

// Raw frames are top line first; the host's rows start at the bottom.
void copyRawFrame(const uint8_t* topLineFirst, HostFrameBuffer& buffer);
void copyToRaw(HostFrameBuffer& buffer, uint8_t* topLineFirst);
#if !defined(_WIN32)
// A raw frame straight between a pipe and the host's rows, a batch of rows per system
// call, so its bytes are copied once. Returns the bytes moved: the whole frame, or
// fewer where the input ends, on an error or when a signal stops the render.
size_t moveRawRows(int fd, HostFrameBuffer& buffer, bool reading);
#endif

// Our own moving background: soft diagonal colour bands drifting with the frame.
void fillMovingPattern(int32_t frame, HostFrameBuffer& buffer);
