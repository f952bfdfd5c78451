/*
 * Converts frame numbers to timecode text and back, reading frameRate100, the rate times a
 * hundred, anew on each call. Formatting peels hours, minutes and seconds off the frame count and
 * writes them through a table of two-digit texts. Parsing walks the text from its end and adds up
 * groups weighted in frames. The rate is all that the two directions share, and neither needs the
 * other to run first.
 */
#include "platform/timecode.h"

#include <cstring>

#include "engine/host_entry.h"

namespace {

const char twoDigits[60][3] = {
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14",
    "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
    "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", "41", "42", "43", "44",
    "45", "46", "47", "48", "49", "50", "51", "52", "53", "54", "55", "56", "57", "58", "59",
};

// A rate from the host can be 0 or negative; a divisor below 1 would crash, so it
// counts as 1 frame.
int64_t atLeastOne(int64_t divisor) { return divisor < 1 ? 1 : divisor; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void formatTimecode(int32_t frame, bool shortForm, char* text, int32_t capacity) {
    if (text == nullptr || capacity <= 0) return;
    const int64_t rate = frameRate100;
    int64_t n = frame;  // wide, so that the size of the most negative frame fits
    char separator = ':';
    if (n < 0) {
        n = -n;
        separator = '.';
    }
    // At rate 2997 an hour is 107892 frames, a minute 1798 (1798.2 cut) and a second 30 (29.97
    // rounded), so frame 1798 shows as "00:01:00:00".
    const int64_t perHour = atLeastOne(36 * rate);
    const int64_t hours = (n / perHour) % 12;
    n -= hours * perHour;
    const int64_t perMinute = atLeastOne(60 * rate / 100);
    // The remainders by 60, here and below, keep each value inside the table's 60 rows.
    const int64_t minutes = (n / perMinute) % 60;
    n -= minutes * perMinute;
    const int64_t perSecond = atLeastOne((rate + 50) / 100);
    const int64_t seconds = (n / perSecond) % 60;
    const int64_t frames = (n % perSecond) % 60;

    char out[timecodeTextSize];
    char* at = out;
    auto put = [&at](int64_t value, char after) {
        std::memcpy(at, twoDigits[value], 2);
        at += 2;
        if (after != 0) *at++ = after;
    };
    if (!shortForm) put(hours, ':');
    put(minutes, ':');
    put(seconds, separator);
    put(frames, 0);
    *at = 0;

    const size_t length = static_cast<size_t>(at - out);
    // With capacity 6 the first 5 characters are kept, "00:01" of "00:01:00:00", and the zero
    // follows them.
    const size_t kept = length < static_cast<size_t>(capacity - 1) ? length : static_cast<size_t>(capacity - 1);
    std::memcpy(text, out, kept);
    text[kept] = 0;
}

void parseTimecode(int32_t& frame, const char* text) {
    if (text == nullptr) return;
    const int64_t old = frame;
    const int64_t perSecond = (static_cast<int64_t>(frameRate100) + 50) / 100;
    const int64_t groupFrames[4] = {1, perSecond, perSecond * 60, perSecond * 3600};
    int64_t result = old;
    int group = 0;
    // At 30 frames a second "1:05" gives 5, then adds 1 * 30, so 35.
    for (int64_t i = static_cast<int64_t>(std::strlen(text)) - 1; i >= 0;) {
        if (!isDigit(text[i])) {
            --i;
            continue;
        }
        int64_t value = text[i] - '0';
        if (i >= 1 && isDigit(text[i - 1])) value += 10 * (text[i - 1] - '0');
        if (group == 0) {
            result = value;
        } else if (group < 4) {
            result += value * groupFrames[group];
        }
        ++group;
        i -= 2;  // past the group's second digit, or the separator before a single one
    }
    // With frame at 100, "+10" gives 110 and "-10" gives 90.
    if (text[0] == '+') result += old;
    if (text[0] == '-') result = old - result;
    frame = static_cast<int32_t>(result);
}
