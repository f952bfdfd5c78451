/*
 * Translates between the float words of a key and the text cells of the options form.
 * fillKeyframeForm must run first: it writes the cells and keeps a copy of them, and
 * readKeyframeForm converts a cell only if it differs from that copy. The comparison is needed
 * because the cells show whole numbers: a key at 12.7 is shown as 12, and reading that back
 * unconditionally would lose the fraction.
 */
#include "editor/keyframe_values.h"

#include <cstring>

#include "editor/dialog_values.h"

namespace {

// The order must match the item constants in the header. The five radio items also follow the
// order of the ease types, because the code finds them as itemUseDefault + type.
const char* const labelTemplate[keyframeItemCount] = {
    "Horizontal Position", "Vertical Position", "Width", "Rotation", "@STransparency",
    "@REases|Use Default", "@RIn & Out", "@RIn", "@ROut", "@RNone", "@SEase Speed", "@CNo Curves",
};

bool changed(const KeyframeForm& form, int32_t item) {
    return std::strncmp(form.values[item], form.filled[item], itemTextSize) != 0;
}

// The edited number of a numeric item, or the old word when the text is untouched
// or not a number.
float editedWord(const KeyframeForm& form, int32_t item, float old) {
    int32_t number = 0;
    if (!changed(form, item) || !readItemNumber(form.values[item], number)) return old;
    return float(number);
}

}  // namespace

// For example 2131: the type is 2.131 + 0.5 cut to 2, the remainder 131 masked with 254 gives
// speed 130, and the odd lowest bit means no curves.
EaseParts splitEaseWord(float word) {
    EaseParts parts{};
    const int32_t whole = truncateToInteger(word);
    // The type is rounded; a word from a damaged show may be negative, which would
    // name no radio item, so it is held at 0 like the upper end is held at 4.
    int32_t type = truncateToInteger(double(word) * 0.001 + 0.5);
    if (type > 4) type = 4;
    if (type < 0) type = 0;
    parts.type = type;
    parts.speed = (whole % 1000) & 254;
    parts.noCurves = (whole & 1) != 0;
    return parts;
}

// The reverse of splitEaseWord: type 2, speed 130 and no curves give 2000 + 130 + 1 = 2131. The
// mask keeps an odd speed from setting the "No Curves" bit, and a type outside 1 to 4 adds
// nothing, as type 0 does.
float joinEaseWord(const EaseParts& parts) {
    const int32_t base = parts.type >= 1 && parts.type <= 4 ? 1000 * parts.type : 0;
    return float(base + (parts.speed & 254) + (parts.noCurves ? 1 : 0));
}

const char* amountLabel(int32_t effect) {
    switch (effect) {
        case effectBlur: return "@SBlurriness";
        case effectPixelate: return "@SPixelate";
        case effectDarken: return "@SDarkness";
        case effectLighten: return "@SLightness";
        default: return "@STransparency";
    }
}

void fillKeyframeForm(KeyframeForm& form, const KeyFrame& key, int32_t effect) {
    std::memset(&form, 0, sizeof form);
    for (int32_t i = 0; i < keyframeItemCount; ++i) setItemValue(form.labels[i], labelTemplate[i]);
    setItemValue(form.labels[itemAmount], amountLabel(effect));
    setItemNumber(form.values[itemHorizontal], truncateToInteger(key.x));
    setItemNumber(form.values[itemVertical], truncateToInteger(key.y));
    setItemNumber(form.values[itemWidth], truncateToInteger(key.width));
    setItemNumber(form.values[itemRotation], truncateToInteger(key.rotation));
    setItemNumber(form.values[itemAmount], truncateToInteger(key.amount));
    const EaseParts ease = splitEaseWord(key.ease);
    // Type 2, for example, sets item 7, "In"; the other four radios stay empty from the memset.
    setItemValue(form.values[itemUseDefault + ease.type], "1");
    setItemNumber(form.values[itemEaseSpeed], ease.speed);
    if (ease.noCurves) setItemValue(form.values[itemNoCurves], "1");
    // Must come after the last value is set, or an untouched item would later count as changed.
    std::memcpy(form.filled, form.values, sizeof form.values);
}

void readKeyframeForm(const KeyframeForm& form, KeyFrame& key, bool positionOnly) {
    key.x = editedWord(form, itemHorizontal, key.x);
    key.y = editedWord(form, itemVertical, key.y);
    const float width = editedWord(form, itemWidth, key.width);
    // The minimum applies to an edited width only: typing 0 gives 1, while an untouched 0.4 stays
    // 0.4.
    key.width = changed(form, itemWidth) && width < 1 ? 1 : width;
    key.rotation = editedWord(form, itemRotation, key.rotation);
    key.amount = editedWord(form, itemAmount, key.amount);
    if (positionOnly) return;
    bool easeChanged = false;
    // The ease is a single word, so one changed item means rebuilding it from all seven.
    for (int32_t i = itemUseDefault; i <= itemNoCurves; ++i) easeChanged = easeChanged || changed(form, i);
    if (!easeChanged) return;
    EaseParts ease{};
    // The first radio chosen; none chosen counts as "Use Default".
    for (int32_t type = 0; type <= 4; ++type) {
        if (itemIsSet(form.values[itemUseDefault + type])) {
            ease.type = type;
            break;
        }
    }
    int32_t speed = 0;
    readItemNumber(form.values[itemEaseSpeed], speed);
    ease.speed = speed & 254;
    ease.noCurves = itemIsSet(form.values[itemNoCurves]);
    key.ease = joinEaseWord(ease);
}

// A request at 300 gives 50; at 258 or less the result is 8.
int32_t keyframeDialogLeft(int32_t x) { return x - 250 > 8 ? x - 250 : 8; }
