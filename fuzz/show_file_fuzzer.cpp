// The show-file check over a block exactly as long as the fuzzer's input. A block it
// calls whole is taken by the show reader with one picture per record, each with
// its record's key count; a block it refuses is never read.
#include <cstring>
#include <vector>

#include "engine/show_engine.h"
#include "engine/show_file.h"
#include "engine/show_serialiser.h"
#include "fuzz/reader_target.h"

namespace {

ShowEngine& engine() { return fuzzing::fuzzEngine(); }

int32_t read32(const uint8_t* at, bool swapped) {
    uint32_t v;
    std::memcpy(&v, at, 4);
    if (swapped) v = (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
    return int32_t(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copied so that a read past the input's end is caught.
    std::vector<uint8_t> block(data, data + size);
    const int32_t length = static_cast<int32_t>(size);
    const uint8_t* at = block.empty() ? nullptr : block.data();
    if (!isWholeShow(at, length)) return 0;

    ShowEngine& e = engine();
    e.resetShow();
    fuzzCheck(readShow(at, length, false));
    const bool swapped = block[0] == 0x12;
    int64_t record = showHeaderSize;
    const int64_t end = read32(at + 4, swapped);
    int32_t pictures = 0;
    while (record + 326 < end) {
        const int32_t keys = read32(at + record + 294, swapped);
        fuzzCheck(keys >= 1 && keys <= keySlots);
        fuzzCheck(e.keyCounts[pictures] == keys);
        record += pictureRecordSize + int64_t(keys) * int64_t(sizeof(KeyFrame));
        ++pictures;
    }
    fuzzCheck(record <= end - 4);
    fuzzCheck(e.pictureCount == pictures);
    return 0;
}
