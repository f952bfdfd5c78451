// The keyframe options form: the twelve items filled from a key and read back into
// it, and the ease word split into its parts and joined again. Window-free, so the
// numbers can be checked on every platform.
#pragma once
#include <cstdint>

#include "editor/dialog_layout.h"
#include "engine/show_types.h"

// Items 0 to 4 (position, width, rotation, amount) are all the stage shows.
constexpr int32_t keyframeItemCount = 12;
constexpr int32_t keyframePositionItemCount = 5;
enum : int32_t {
    itemHorizontal = 0, itemVertical = 1, itemWidth = 2, itemRotation = 3, itemAmount = 4,
    itemUseDefault = 5, itemNone = 9, itemEaseSpeed = 10, itemNoCurves = 11
};

// An ease word is 1000 x type + speed (even, 0 to 254) + 1 for "No Curves". Type 0
// follows the show's default, 1 "In & Out", 2 "In", 3 "Out", 4 "None".
struct EaseParts {
    int32_t type;   // 0..4
    int32_t speed;  // an even number 0..254
    bool noCurves;
};
EaseParts splitEaseWord(float word);
float joinEaseWord(const EaseParts& parts);

// The label of the amount item for a brush code: Blurriness, Pixelate, Darkness,
// Lightness, or Transparency for every other code.
const char* amountLabel(int32_t effect);

struct KeyframeForm {
    ItemCell labels[keyframeItemCount];
    ItemCell values[keyframeItemCount];
    ItemCell filled[keyframeItemCount];  // the values as filled, to tell what the user changed
};

// Fresh labels from the template, item 4's after the brush, values from the key.
void fillKeyframeForm(KeyframeForm& form, const KeyFrame& key, int32_t effect);
// Writes the edited values back into the key. A value left as it was filled keeps the
// key's exact word (so OK without changes changes nothing, fractions included); a
// value that is not a number keeps the old word; the width stays at least 1. The ease
// word is rebuilt from items 5 to 11 only when they were shown (not positionOnly) and
// one of them changed. Only words 0, 2, 3, 7, 8 and 10 are ever written.
void readKeyframeForm(const KeyframeForm& form, KeyFrame& key, bool positionOnly);
// The dialog's left edge for a request at x: 250 pixels to its left, at least 8.
int32_t keyframeDialogLeft(int32_t x);
