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


// A stored show of `pictures` records of `keys` keys each, all showing the picture.
inline std::vector<uint8_t> showWithPictures(const std::string& picturePath, int32_t pictures, int32_t keys) {
    const size_t record = 298 + 56 * size_t(keys);
    std::vector<uint8_t> block(334 + record * size_t(pictures) + 4, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(block.data() + at, &v, 4); };
    auto putFloat = [&](size_t at, float v) { std::memcpy(block.data() + at, &v, 4); };
    block[0] = 0x34, block[1] = 0x12, block[2] = 7;
    put32(4, uint32_t(block.size()));
    for (int32_t p = 0; p < pictures; ++p) {
        const size_t at = 334 + record * size_t(p);
        std::memcpy(block.data() + at + 6, picturePath.c_str(), picturePath.size() + 1);
        put32(at + 294, uint32_t(keys));
        for (int32_t k = 0; k < keys; ++k) {
            const size_t key = at + 298 + 56 * size_t(k);
            put32(key, uint32_t(10 * k));
            putFloat(key + 4, 100.0f + 50.0f * float(p));
            putFloat(key + 8, 100.0f);
            putFloat(key + 12, 40.0f);
            putFloat(key + 16, 40.0f);
        }
    }
    return block;
}

struct DamagedBlock {
    std::string what;
    std::vector<uint8_t> bytes;  // the handle holds exactly these
};

// Blocks as damaged hosts and files hand them over: size fields and key counts that
// claim more than the handle holds, negative counts, and a show cut at every record
// boundary (and a byte either side) with its size field still claiming the whole.
inline std::vector<DamagedBlock> damagedBlocks(const std::string& picturePath) {
    std::vector<DamagedBlock> blocks;
    const std::vector<uint8_t> whole = showWithPictures(picturePath, 2, 2);
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    const size_t firstKeys = 334 + 294;

    std::vector<uint8_t> claims = showWithPictures(picturePath, 1, 1);
    claims.resize(1941, 0);
    put32(claims, 4, 0x7FFFFFFF);
    put32(claims, firstKeys, 1000000);
    blocks.push_back({"1941 bytes claiming 2 GB and a million keys", claims});
    std::vector<uint8_t> swapped = claims;
    std::swap(swapped[0], swapped[1]);
    blocks.push_back({"the same in the other byte order", swapped});
    for (uint32_t size : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u}) {
        std::vector<uint8_t> b = whole;
        put32(b, 4, size);
        blocks.push_back({"size field " + std::to_string(size), b});
    }
    for (uint32_t keys : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFBu, 65u, 1000000u}) {
        std::vector<uint8_t> b = whole;
        put32(b, firstKeys, keys);
        blocks.push_back({"first picture's key count " + std::to_string(int32_t(keys)), b});
        put32(b, 4, 0x7FFFFFFF);
        blocks.push_back({"key count " + std::to_string(int32_t(keys)) + ", size field 2 GB", b});
    }
    std::vector<size_t> cuts = {0, 1, 2, 3, 4, 6, 8, 270, 271, 272};
    const size_t record = 298 + 2 * 56;  // a picture record of two keys
    const std::vector<size_t> boundaries = {334, 334 + 262, 334 + 294, 334 + 298, 334 + 298 + 56, 334 + record,
                                            334 + record + 298, 334 + 2 * record, whole.size()};
    for (size_t boundary : boundaries)
        for (size_t cut : {boundary - 1, boundary, boundary + 1}) cuts.push_back(cut);
    for (size_t cut : cuts) {
        if (cut > whole.size()) continue;
        blocks.push_back({"cut to " + std::to_string(cut) + " bytes", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut))});
    }
    return blocks;
}

// Whether an older host's block of `capacity` bytes, which the plug-in made, bounds
// the reading of this damaged show. Without getHandleSize a size field beyond the
// block is believed: the host may have put a larger block under the same handle.
inline bool boundedWithoutHandleSizes(const DamagedBlock& block, int32_t capacity) {
    if (block.bytes.size() < 8) return true;
    int32_t size = 0;
    std::memcpy(&size, block.bytes.data() + 4, 4);
    if (block.bytes[0] == 0x12) size = int32_t(__builtin_bswap32(uint32_t(size)));  // the other byte order
    return size <= capacity;
}
