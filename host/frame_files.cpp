/*
 * Moves whole frames between a HostFrameBuffer and BMP files, passing each file through memory in
 * one piece. writeFrameBmp builds header and pixels in a string and hands it to writeFile;
 * readFrameBmp fetches the bytes with readFile, checks them, and only then resizes and fills the
 * buffer, so a refused file leaves the buffer as it was. Buffer row 0 is the bottom line of the
 * picture, which is also the usual BMP order.
 */
#include "host/frame_files.h"

#include <cstdio>
#include <cstring>

namespace {

void put32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}
// The top byte is widened before its shift, because a value of 128 or more shifted by 24 would not
// fit a signed int.
uint32_t get32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

bool readFile(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return true;
}

bool writeFile(const std::string& path, const uint8_t* bytes, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    // The file is closed even after a short write, and a failing close counts as failure too,
    // since buffered bytes may reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

bool writeFrameBmp(const std::string& path, HostFrameBuffer& buffer) {
    int32_t w = buffer.width(), h = buffer.height();
    // Four bytes a pixel make each row a multiple of four, so no row padding is needed. A 720x480
    // frame has 1382400 pixel bytes and a file of 1382454.
    uint32_t pixelBytes = uint32_t(w) * 4 * uint32_t(h);
    uint8_t header[54] = {'B', 'M'};
    put32(header + 2, 54 + pixelBytes);
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, uint32_t(w));
    put32(header + 22, uint32_t(h));
    header[26] = 1;
    header[28] = 32;
    std::string out(reinterpret_cast<char*>(header), 54);
    for (int32_t y = 0; y < h; ++y) out.append(reinterpret_cast<char*>(buffer.row(y)), size_t(w) * 4);
    return writeFile(path, reinterpret_cast<const uint8_t*>(out.data()), out.size());
}

bool readFrameBmp(const std::string& path, HostFrameBuffer& buffer, std::string& error) {
    std::string bytes;
    if (!readFile(path, bytes)) return error = "cannot open " + path, false;
    const uint8_t* d = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 54 || d[0] != 'B' || d[1] != 'M') return error = path + " is not a BMP file", false;
    int32_t w = int32_t(get32(d + 18)), h = int32_t(get32(d + 22));
    int depth = d[28] | (d[29] << 8);
    uint32_t offset = get32(d + 10), compression = get32(d + 30);
    bool topDown = h < 0;
    if (topDown) h = -h;
    if (compression != 0 || (depth != 24 && depth != 32))
        return error = path + ": only uncompressed 24- and 32-bit BMP files are read", false;
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return error = path + ": unsupported size", false;
    // Rows in the file are padded to four bytes: 3 pixels at 24 bits take 9 bytes and occupy 12.
    size_t stride = (size_t(w) * size_t(depth / 8) + 3) & ~size_t(3);
    // The offset is tested first so that the subtraction cannot wrap below zero.
    if (offset > bytes.size() || stride * size_t(h) > bytes.size() - offset)
        return error = path + " is truncated", false;
    buffer.resize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        // A negative height in the file means top line first; those rows are taken in reverse so
        // that row 0 is still the bottom line.
        const uint8_t* s = d + offset + stride * size_t(topDown ? h - 1 - y : y);
        uint8_t* t = buffer.row(y);
        for (int32_t x = 0; x < w; ++x, t += 4, s += depth / 8) {
            t[0] = s[0], t[1] = s[1], t[2] = s[2];
            t[3] = depth == 32 ? s[3] : 255;
        }
    }
    return true;
}
