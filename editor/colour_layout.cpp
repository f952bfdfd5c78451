/*
 * Derives every rectangle of the colour panel from its corner and turns pointer positions back
 * into rows, values and click meanings. Drawing and hit testing share the same offsets from cx()
 * and d(), though the two buttons are tested on a band of their own. classifyColourRelease says
 * what was hit; modelForClick, greyLevelAt and hueAt then give the value belonging to that hit.
 */
#include "editor/colour_layout.h"

#include "editor/colour_models.h"

namespace {

// The swatches step by 6.25 pixels, kept in whole hundredths until the division: k = 1 gives 6, k
// = 4 gives 25, k = 31 gives 193.
int32_t rampOffset(int32_t k) { return 625 * k / 100; }
constexpr int32_t rampSwatchWidth = 8, rampSwatchHeight = 19;

}  // namespace

Rect ColourChooserLayout::gauge(int32_t k) const {
    // The 18 pixel step matches row(): gauge 0 starts at y + 43, and (43 - 22) / 18 is row 1, so
    // gauge k lies on row k + 1.
    const int32_t top = d() + 3 + 18 * k;
    return {cx() + 8, top, cx() + 78, top + 11};
}

Rect ColourChooserLayout::swatch() const { return {cx() - 40, d() + 58, cx() - 8, d() + 86}; }

Rect ColourChooserLayout::modelMark(int32_t k) const {
    const int32_t top = d() + 57 + 18 * k;
    return {cx() + 8, top, cx() + 19, top + 11};
}

Rect ColourChooserLayout::textureBox() const { return {cx() - 100, d() + 90, cx() - 8, d() + 106}; }

Rect ColourChooserLayout::rampSwatch(int32_t k, bool hue) const {
    const int32_t left = cx() - 100 + rampOffset(k);
    const int32_t top = d() + (hue ? 129 : 111);
    return {left, top, left + rampSwatchWidth, top + rampSwatchHeight};
}

Rect ColourChooserLayout::okButton() const { return {cx() + 50, d() + 166, cx() + 100, d() + 181}; }
Rect ColourChooserLayout::cancelButton() const { return {cx() - 30, d() + 166, cx() + 40, d() + 181}; }

int32_t ColourChooserLayout::row(int32_t py) const {
    const int32_t r = (py - y - 22) / 18;
    return r >= 1 ? r : 0;
}

int32_t ColourChooserLayout::dragValue(int32_t px, int32_t maximum) const {
    int32_t v = (px - cx()) * 100 / 35;
    if (v < 0) v = 0;
    if (v > maximum) v = maximum;
    return v;
}

bool ColourChooserLayout::onRamp(int32_t px, int32_t py, bool hue) const {
    // The swatches overlap one another, so together they cover one band from the
    // first swatch's left to the last one's right, less the column and row the
    // fill leaves out.
    const Rect first = rampSwatch(0, hue);
    const Rect last = rampSwatch(rampSwatchCount - 1, hue);
    return px >= first.left && px < last.right - 1 && py >= first.top && py < first.bottom - 1;
}

int32_t ColourChooserLayout::greyLevelAt(int32_t px) const {
    // A pixel is worth 1.28 levels, the ramp's 8 levels per 6.25 pixels; px = cx() gives 128.
    int32_t level = (128 * (px - cx()) + 12800) / 100;
    if (level < 0) level = 0;
    if (level > 255) level = 255;
    return level;
}

int32_t ColourChooserLayout::hueAt(int32_t px) const {
    // No lower limit is needed for a click on the ramp, which starts at cx() - 100, where the hue
    // is 0.
    const int32_t hue = (12 * (px - cx()) + 1200) / 10;
    return hue > 255 ? 255 : hue;
}

int32_t rampGreyLevel(int32_t k) { return 8 * k; }
int32_t rampHue(int32_t k) { return 75 * k / 10; }

ColourClick classifyColourRelease(const ColourChooserLayout& l, int32_t px, int32_t py) {
    const bool buttonRow = py > l.y + 200 && py < l.y + 220;
    if (buttonRow && px > l.cx() + 50 && px < l.cx() + 100) return ColourClick::ok;
    if (buttonRow && px > l.cx() - 30 && px < l.cx() + 40) return ColourClick::cancel;
    if (py < l.y || py > l.y + colourPanelSize || px < l.x || px > l.x + colourPanelSize) return ColourClick::outside;
    const int32_t r = l.row(py);
    if (r >= 4 && r <= 6 && px > l.cx() && px < l.cx() + 20) return ColourClick::model;
    // The hue ramp is drawn after the grey one.
    if (l.onRamp(px, py, true)) return ColourClick::hueRamp;
    if (l.onRamp(px, py, false)) return ColourClick::greyRamp;
    return ColourClick::none;
}

int32_t modelForClick(const ColourChooserLayout& l, int32_t py) {
    // Meaningful only after classifyColourRelease returned model; a title bar click, row 0, would
    // give -4.
    const int32_t model = l.row(py) - 4;
    return model == colorModelTexture ? colorModelHls : model;
}
