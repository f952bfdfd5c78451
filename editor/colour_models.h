// The colour chooser's two models and the integer conversions between them. A colour
// is a colour reference 0x00BBGGRR. RGB components run 0..255, HLS components (hue,
// luminance, saturation) 0..240. The arithmetic is integer throughout, so a colour
// converted and converted back lands on the same numbers on every platform.
#pragma once
#include <cstdint>

// The chooser's models. Texture needs a texture, which no caller passes.
enum ColorModel : int32_t { colorModelRgb = 0, colorModelHls = 1, colorModelTexture = 2 };

// The largest component value of a model: 255 in RGB, 240 otherwise.
int32_t colorModelMaximum(int32_t model);

int32_t hueToRgb(int32_t lo, int32_t hi, int32_t hue);
void rgbToHls(int32_t r, int32_t g, int32_t b, int32_t& h, int32_t& l, int32_t& s);
void hlsToRgb(int32_t h, int32_t l, int32_t s, int32_t& r, int32_t& g, int32_t& b);

uint32_t colourFromRgb(int32_t r, int32_t g, int32_t b);  // each limited to 0..255
int32_t redOf(uint32_t colour);
int32_t greenOf(uint32_t colour);
int32_t blueOf(uint32_t colour);

// The three components of the colour in the model (RGB, or HLS for any other model).
void colourComponents(uint32_t colour, int32_t model, int32_t components[3]);
// The colour with one component (0, 1 or 2) of the model set to value.
uint32_t withComponent(uint32_t colour, int32_t model, int32_t component, int32_t value);
