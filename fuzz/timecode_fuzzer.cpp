// Timecode text both ways over any text. The first byte picks the frame rate, the
// next four the frame the text is read against; the rest is the text. What must
// hold: reading never overflows at the rates a host gives, a text without digits
// changes nothing but through its sign, and at whole-number rates up to 60 frames a
// second every frame of the twelve hours written as text reads back as itself.
#include <string>

#include "engine/host_entry.h"
#include "fuzz/fuzz_support.h"
#include "platform/timecode.h"

namespace {

const int32_t rates[] = {2997, 3000, 2500, 2400, 5994, 6000, 1500, 100, 12000, 2398, 5000, 1};

bool hasDigit(const std::string& text) {
    for (char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    frameRate100 = rates[data[0] % (sizeof rates / sizeof rates[0])];
    uint32_t raw;
    std::memcpy(&raw, data + 1, 4);
    const int32_t hours12 = 36 * frameRate100 * 12;  // frames in twelve hours
    const int32_t old = static_cast<int32_t>(raw % (2u * hours12 - 1)) - (hours12 - 1);  // within twelve hours either way
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);

    int32_t frame = old;
    parseTimecode(frame, text.c_str());
    const std::string cut = text.c_str();  // the text as the reader sees it
    if (!hasDigit(cut)) {
        const int32_t expected = cut[0] == '+' ? old + old : cut[0] == '-' ? 0 : old;
        fuzzCheck(frame == expected);
    }

    // Written and read back at a whole-number rate of at most 60 frames a second (the
    // frames field holds no more), a frame is itself; a negative one reads back as
    // its size, the sign being only a full stop.
    char written[timecodeTextSize];
    const int32_t capacity = 1 + data[0] % timecodeTextSize;
    formatTimecode(old, data[0] & 1, written, capacity);
    fuzzCheck(strnlen(written, timecodeTextSize) < static_cast<size_t>(capacity));
    formatTimecode(old, false, written, sizeof written);
    if (frameRate100 % 100 == 0 && frameRate100 <= 6000) {
        int32_t back = 12345;
        parseTimecode(back, written);
        fuzzCheck(back == (old < 0 ? -old : old));
    }
    return 0;
}
