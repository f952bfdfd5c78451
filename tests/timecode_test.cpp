// Timecode text at whole and fractional frame rates, negative frames, and reading
// absolute and relative texts back.
#include "platform/timecode.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/host_entry.h"

namespace {

class TimecodeTest : public ::testing::Test {
protected:
    void TearDown() override { frameRate100 = 3000; }

    static std::string format(int32_t frame, bool shortForm) {
        char text[timecodeTextSize];
        formatTimecode(frame, shortForm, text, sizeof text);
        return text;
    }
    static int32_t parse(int32_t frame, const char* text) {
        parseTimecode(frame, text);
        return frame;
    }
};

TEST_F(TimecodeTest, FormatsLongAndShortForms) {
    struct Case {
        int32_t rate, frame;
        const char *longForm, *shortForm;
    };
    const Case cases[] = {
        {3000, 0, "00:00:00:00", "00:00:00"},
        {3000, 1800, "00:01:00:00", "01:00:00"},
        {3000, -45, "00:00:01.15", "00:01.15"},
        {3000, 108000 * 3 + 1800 * 59 + 30 * 59 + 29, "03:59:59:29", "59:59:29"},
        // A minute holds the exact frames of the rate, a second the rounded count.
        {2997, 1800, "00:01:00:02", "01:00:02"},
        {2997, 1797, "00:00:59:27", "00:59:27"},
        {2997, 107892, "01:00:00:00", "00:00:00"},
        {2500, 90, "00:00:03:15", "00:03:15"},
        // Hours wrap at 12.
        {3000, 108000 * 13 + 31, "01:00:01:01", "00:01:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " frame " << c.frame);
        frameRate100 = c.rate;
        EXPECT_EQ(format(c.frame, false), c.longForm);
        EXPECT_EQ(format(c.frame, true), c.shortForm);
    }
}

TEST_F(TimecodeTest, FormattingSurvivesExtremeFramesAndRates) {
    // The most negative frame has no positive counterpart in 32 bits, and a rate from
    // a broken time base can be 0 or negative: no division by zero, always two digits.
    const int32_t rates[] = {3000, 1, 0, -2997};
    const int32_t frames[] = {INT32_MIN, INT32_MAX, -1, 0, 12345};
    for (int32_t rate : rates) {
        for (int32_t frame : frames) {
            frameRate100 = rate;
            const std::string longForm = format(frame, false), shortForm = format(frame, true);
            ASSERT_EQ(longForm.size(), 11u) << rate << " " << frame << " " << longForm;
            ASSERT_EQ(shortForm.size(), 8u) << rate << " " << frame << " " << shortForm;
            EXPECT_EQ(longForm[8], frame < 0 ? '.' : ':');
        }
    }
}

TEST_F(TimecodeTest, FormattingKeepsWithinTheCapacity) {
    char text[6] = "xxxxx";
    formatTimecode(1800, false, text, sizeof text);
    EXPECT_STREQ(text, "00:01");
    char one[1] = {'x'};
    formatTimecode(1800, true, one, 1);
    EXPECT_EQ(one[0], 0);
    formatTimecode(1800, true, nullptr, 12);  // nothing to write into: no effect
}

TEST_F(TimecodeTest, ParsesAbsoluteAndRelativeTexts) {
    struct Case {
        int32_t rate, old;
        const char* text;
        int32_t frame;
    };
    const Case cases[] = {
        {2997, 7, "01:00:00", 1800},    // minutes count whole rounded seconds
        {2997, 7, "1:2", 32},
        {2997, 7, "5", 5},
        {3000, 0, "01:02:03:04", 3600 * 30 + 2 * 1800 + 3 * 30 + 4},
        {3000, 0, "123", 53},           // a two-digit group, then a one-digit group
        {3000, 0, "1:2:3:4:5", 2 * 30 * 3600 + 3 * 1800 + 4 * 30 + 5},  // the fifth group from the end is ignored
        {3000, 0, "00:00:01.15", 45},   // the negative form's full stop is a separator
        {3000, 100, "+1:00", 130},
        {3000, 100, "-10", 90},
        {3000, 10, "-1:00", -20},
        // No digits: the frame stays, except that a sign applies to it.
        {3000, 77, "", 77},
        {3000, 77, "::", 77},
        {3000, 77, "+", 154},
        {3000, 77, "-", 0},
        {3000, 77, "x+", 77},           // a sign counts only in front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate << " text \"" << c.text << "\"");
        frameRate100 = c.rate;
        EXPECT_EQ(parse(c.old, c.text), c.frame);
    }
    EXPECT_EQ(parse(9, nullptr), 9);
}

TEST_F(TimecodeTest, WholeRateTextsReadBackToTheirFrame) {
    frameRate100 = 2500;
    for (int32_t frame : {0, 1, 24, 25, 1499, 1500, 89999, 90000, 1079999}) {
        EXPECT_EQ(parse(-1, format(frame, false).c_str()), frame) << format(frame, false);
    }
}

}  // namespace
