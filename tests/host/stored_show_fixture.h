// A stored show made by hand, byte by byte, as the host's block and show files hold
// it: for tests that drive the built plug-in and so cannot use the engine's writer.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// A stored show made by hand, as a show file holds it: one picture record with one key.
inline std::vector<uint8_t> showWithOnePicture(const std::string& picturePath, uint16_t stamp, float x, float y) {
    std::vector<uint8_t> block(334 + 298 + 56 + 4, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(block.data() + at, &v, 4); };
    auto putFloat = [&](size_t at, float v) { std::memcpy(block.data() + at, &v, 4); };
    block[0] = 0x34, block[1] = 0x12;
    std::memcpy(block.data() + 2, &stamp, 2);
    put32(4, uint32_t(block.size()));
    block[270] = 0;  // no video-range limiting
    block[271] = 0;  // no softened edges
    std::memcpy(block.data() + 334 + 6, picturePath.c_str(), picturePath.size() + 1);
    put32(334 + 266, 255);  // tint
    put32(334 + 294, 1);    // one key
    size_t key = 334 + 298;
    putFloat(key + 0, x);
    putFloat(key + 8, y);
    putFloat(key + 12, 40.0f);
    putFloat(key + 16, 40.0f);
    return block;
}

