// The bitmap button on a real window: which state's bitmap it draws where, and which
// presses it takes. The plug-in's no-picture bitmap (resource 133) stands in for the
// button images.
#include "platform/win32/image_button.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/services.h"
#include "platform/win32/drawing.h"
#include "gui_test_support.h"
#include "window_test_support.h"

namespace {

constexpr int32_t pictureId = 133;
// The button tests count each pixel of another colour as drawn, so the background has to be
// exactly this white.
constexpr COLORREF white = RGB(255, 255, 255);

// The members are built before SetUp runs, which is why it can check the plug-in and the window
// first. A skip or a fatal failure there leaves the test body out, but TearDown still runs.
class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!plugin.available) GTEST_SKIP() << "the plug-in Trundlewick.prm is not beside the test program";
        ASSERT_NE(window.handle, nullptr) << "no window: is DISPLAY set?";
        // The buttons are handed no device context of their own in these tests, so this has to
        // come before the first one draws. TearDown takes it back.
        setDrawingContext(window.dc);
        BITMAP shape = {};
        // Loaded only to learn its size. LoadBitmapA makes a new object, so it is deleted as soon
        // as GetObjectA has copied the measurements.
        HBITMAP bitmap = LoadBitmapA(static_cast<HINSTANCE>(moduleHandle), MAKEINTRESOURCEA(pictureId));
        ASSERT_NE(bitmap, nullptr);
        GetObjectA(bitmap, sizeof shape, &shape);
        DeleteObject(bitmap);
        width = shape.bmWidth;
        height = shape.bmHeight;
        ASSERT_GT(width, 2);
        // The farthest corner a test draws at is (50, 60), so 60 spare pixels each way keep the
        // whole bitmap inside the 320-pixel window and within what drawnIn reads.
        ASSERT_LE(width + 60, side);
        ASSERT_LE(height + 60, side);
    }
    void TearDown() override {
        if (HasFailure()) {
            std::printf("On screen:\n%s", guitest::describeScreen().c_str());
            guitest::takeScreenshot(std::string("image_button_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        }
        setDrawingContext(nullptr);
    }

    // How many pixels are not white inside left..right-1, top..bottom-1.
    int drawnIn(int left, int top, int right, int bottom) {
        // The pixels are read anew at each call, so a count shows what has been drawn up to that
        // moment.
        const gui::ScreenPixels pixels(window);
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) count += pixels.at(x, y) != white;
        return count;
    }
    // Whether the bitmap's area with its corner at (x, y) holds anything but white.
    bool drawnAt(int x, int y) { return drawnIn(x, y, x + width, y + height) > 0; }
    bool drawnAnywhere() { return drawnIn(0, 0, side, side) > 0; }
    void clear() { window.clear(white); }

    static constexpr int side = 320;
    gui::PluginResources plugin;  // bitmap 133 comes from the plug-in
    gui::TestWindow window{40, 40, side, side};
    int width = 0, height = 0;
};

TEST_F(ImageButtonTest, InitDrawsNothingAndPlacingDrawsTheStatesImage) {
    ImageButton button;
    // A rectangle that is not empty, so the zeros checked below can only come from init.
    button.rect = {5, 5, 9, 9};
    button.init(pictureId, 0, 0, 0, buttonUp);
    EXPECT_EQ(button.rect.left, 0);
    EXPECT_EQ(button.rect.right, 0);
    EXPECT_EQ(button.state, buttonUp);
    EXPECT_FALSE(drawnAnywhere());

    // Placing the button is enough to draw it; no separate draw call follows.
    button.placeButton({20, 30, 20 + width, 30 + height});
    EXPECT_TRUE(drawnAt(20, 30));
    // From the corner at its own size: nothing outside that area.
    EXPECT_EQ(drawnIn(0, 0, side, side), drawnIn(20, 30, 20 + width, 30 + height));
}

TEST_F(ImageButtonTest, EachStateDrawsItsOwnImageOrNothing) {
    struct Case {
        const char* name;
        int32_t up, down, disabled, lit;
        int32_t state;
        bool drawn;
    };
    // The cases that draw nothing although other images are given show that no other state's image
    // is used in place of the missing one.
    const Case cases[] = {
        {"up", pictureId, 0, 0, 0, buttonUp, true},
        {"down", 0, pictureId, 0, 0, buttonDown, true},
        {"lit", 0, 0, 0, pictureId, buttonLit, true},
        {"disabled", 0, 0, pictureId, 0, buttonDisabled, true},
        {"down without its image", pictureId, 0, pictureId, pictureId, buttonDown, false},
        {"no such state", pictureId, pictureId, pictureId, pictureId, 4, false},
        {"negative state", pictureId, pictureId, pictureId, pictureId, -1, false},
        {"missing resource", 9999, 0, 0, 0, buttonUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases draw at the same place, so an image left by the case before would make an
        // empty one look drawn.
        clear();
        ImageButton button;
        button.init(c.up, c.down, c.disabled, c.lit, buttonUp);
        // Set directly because placeButton would draw the up image at once, and "down without its
        // image" would then find pixels.
        button.rect = {10, 10, 10 + width, 10 + height};
        // In the first case the state is already buttonUp and the image is still expected, so
        // setting a state draws even when it does not change.
        button.setButtonState(c.state);
        // The number is stored as given, even 4 or -1, which have no image.
        EXPECT_EQ(button.state, c.state);
        EXPECT_EQ(drawnAt(10, 10), c.drawn);
    }
}

TEST_F(ImageButtonTest, PressTestTakesPressesInsideAnEnabledButton) {
    ImageButton button;
    // Only the down state has an image, so pixels on the window mean the button was drawn pressed.
    button.init(0, pictureId, 0, 0, buttonUp);
    button.placeButton({50, 60, 90, 100});
    EXPECT_FALSE(drawnAnywhere());  // no up image

    // One pixel left of the edge at 50, with y well inside.
    EXPECT_FALSE(button.pressTest(49, 80, buttonDown));  // outside
    EXPECT_EQ(button.state, buttonUp);
    EXPECT_FALSE(drawnAnywhere());
    // Unlike the usual Win32 rectangle, right and bottom belong to the button: x = 90 and y = 100
    // still hit.
    EXPECT_TRUE(button.pressTest(90, 100, buttonDown));  // the far corner is inside
    EXPECT_EQ(button.state, buttonDown);
    EXPECT_TRUE(drawnAt(50, 60));
    // Released outside: no action and the pressed image stays.
    EXPECT_FALSE(button.pressTest(200, 200, buttonUp));
    EXPECT_EQ(button.state, buttonDown);
    EXPECT_TRUE(drawnAt(50, 60));
    EXPECT_TRUE(button.pressTest(70, 80, buttonUp));
    EXPECT_EQ(button.state, buttonUp);
}

TEST_F(ImageButtonTest, ADisabledButtonRefusesEveryPress) {
    ImageButton button;
    // The other three states have images, so a press that got through would leave pixels as well
    // as a changed state.
    button.init(pictureId, pictureId, 0, pictureId, buttonDisabled);
    button.placeButton({50, 60, 90, 100});
    EXPECT_FALSE(drawnAnywhere());  // no disabled image
    for (int32_t newState : {buttonDown, buttonUp, buttonLit}) {
        EXPECT_FALSE(button.pressTest(70, 80, newState));
        EXPECT_EQ(button.state, buttonDisabled);
    }
    EXPECT_FALSE(drawnAnywhere());
}

}  // namespace
