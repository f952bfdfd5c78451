// Small picture files written by the tests themselves: BMP and Targa builders, a
// hand-made JPEG, and a fresh temporary folder per test program.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fixtures {

typedef std::vector<uint8_t> Bytes;

// A folder of our own under the system's temporary folder, ending in a separator.
inline std::string temporaryFolder(const char* name) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    std::string text = folder.string();
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (text.empty() || text.back() != separator) text += separator;
    return text;
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

inline void put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

struct Pixel {
    uint8_t blue, green, red, alpha;
};

// An uncompressed BMP of depth 8 (palette from `palette`, pixel = index), 24 or 32,
// bottom row first; pixel(x, y) gives the colour, y counted from the top.
template <typename PixelFunction>
Bytes bmpFile(int32_t width, int32_t height, int32_t depth, PixelFunction pixel, const std::vector<Pixel>& palette = {},
              int32_t compression = 0) {
    const int32_t rowBytes = (width * (depth / 8) + 3) & ~3;
    const int32_t paletteBytes = depth == 8 ? 1024 : 0;
    const uint32_t offset = 14 + 40 + paletteBytes;
    Bytes out = {'B', 'M'};
    put32(out, offset + rowBytes * height);
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(depth));
    put32(out, static_cast<uint32_t>(compression));
    put32(out, static_cast<uint32_t>(rowBytes * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (int32_t i = 0; depth == 8 && i < 256; i++) {
        const Pixel entry = i < static_cast<int32_t>(palette.size()) ? palette[i] : Pixel{0, 0, 0, 0};
        out.insert(out.end(), {entry.blue, entry.green, entry.red, 0});
    }
    for (int32_t y = height - 1; y >= 0; y--) {
        const size_t start = out.size();
        for (int32_t x = 0; x < width; x++) {
            const Pixel p = pixel(x, y);
            if (depth == 8) out.push_back(p.blue);  // the palette index
            else out.insert(out.end(), {p.blue, p.green, p.red});
            if (depth == 32) out.push_back(p.alpha);
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

inline Bytes solidBmp(int32_t width, int32_t height, Pixel colour) {
    return bmpFile(width, height, 24, [colour](int32_t, int32_t) { return colour; });
}

// An uncompressed 32-bit true-colour Targa, bottom row first (descriptor 8).
template <typename PixelFunction>
Bytes targa32File(int32_t width, int32_t height, PixelFunction pixel) {
    Bytes out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(out, static_cast<uint32_t>(width));
    put16(out, static_cast<uint32_t>(height));
    out.push_back(32);
    out.push_back(8);
    for (int32_t y = height - 1; y >= 0; y--)
        for (int32_t x = 0; x < width; x++) {
            const Pixel p = pixel(x, y);
            out.insert(out.end(), {p.blue, p.green, p.red, p.alpha});
        }
    return out;
}

// A baseline greyscale JPEG whose every block is flat mid-grey: one quantisation
// table, one-code Huffman tables (DC difference 0, end of block), zero scan bytes.
// With withScan false the file stops after its frame header.
inline Bytes flatGreyJpeg(int32_t width, int32_t height, bool withScan = true) {
    Bytes out = {0xFF, 0xD8};
    out.insert(out.end(), {0xFF, 0xDB, 0x00, 0x43, 0x00});
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, 0xC0, 0x00, 0x0B, 0x08, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                           static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 0x01, 0x01, 0x11, 0x00});
    if (!withScan) return out;
    for (uint8_t tableClass : {uint8_t(0x00), uint8_t(0x10)}) {
        out.insert(out.end(), {0xFF, 0xC4, 0x00, 0x14, tableClass, 1});
        out.insert(out.end(), 15, 0);
        out.push_back(0);  // the one symbol
    }
    out.insert(out.end(), {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    const size_t blocks = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>((height + 7) / 8);
    out.insert(out.end(), blocks / 4 + 1, 0x00);  // two bits per block
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

}  // namespace fixtures
