// Where the colour chooser draws its parts and what a click or drag there means.
// The panel is 230 by 230 pixels at (x, y); cx = x + 115 is its centre column and
// d = y + 40 the top of its controls.
#pragma once
#include <cstdint>

#include "platform/rect.h"

constexpr int32_t colourPanelSize = 230;
constexpr int32_t rampSwatchCount = 32;

struct ColourChooserLayout {
    int32_t x, y;
    int32_t cx() const { return x + 115; }
    int32_t d() const { return y + 40; }

    Rect panel() const { return {x, y, x + colourPanelSize, y + colourPanelSize}; }
    // The gauge of component row k (0..2), 70 by 11 pixels.
    Rect gauge(int32_t k) const;
    Rect swatch() const;
    // The option mark of model choice k (0 RGB, 1 HLS, 2 Texture), 11 by 11 pixels.
    Rect modelMark(int32_t k) const;
    Rect textureBox() const;
    // Ramp swatch k of the grey ramp (hue false) or the hue ramp, as handed to the
    // fill, which leaves out its right column and bottom row.
    Rect rampSwatch(int32_t k, bool hue) const;
    Rect okButton() const;
    Rect cancelButton() const;

    // The row a pointer at py stands on: (py - y - 22) div 18, and 0 when that is
    // below 1 (the title bar drives the first component).
    int32_t row(int32_t py) const;
    // The slider value of a drag to px, limited to 0..maximum.
    int32_t dragValue(int32_t px, int32_t maximum) const;
    // True when (px, py) lies on the pixels the ramp's swatches cover. The two ramps
    // are tested on what is drawn, so a click just above or below a ramp picks nothing.
    bool onRamp(int32_t px, int32_t py, bool hue) const;
    // The grey level and the hue a ramp click at px gives.
    int32_t greyLevelAt(int32_t px) const;
    int32_t hueAt(int32_t px) const;
};

// The grey level and the hue of ramp swatch k.
int32_t rampGreyLevel(int32_t k);
int32_t rampHue(int32_t k);

// What a button release at (px, py) on the owner does, in the order the chooser
// tests them.
enum class ColourClick { none, ok, cancel, outside, model, greyRamp, hueRamp };
ColourClick classifyColourRelease(const ColourChooserLayout& layout, int32_t px, int32_t py);
// The model chosen by a click on model row D (4 to 6): D - 4, but HLS for Texture.
int32_t modelForClick(const ColourChooserLayout& layout, int32_t py);
