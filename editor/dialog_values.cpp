/*
 * Converts between the text in the dialog's value cells and flags, radio choices and integers,
 * holding numbers inside the 32-bit range.
 */
#include "editor/dialog_values.h"

#include <cstdio>

#include "platform/utilities.h"

void setItemValue(ItemCell& cell, const char* text) { copyText(cell, text ? text : "", itemTextSize); }

void setItemNumber(ItemCell& cell, int32_t number) {
    std::snprintf(cell, itemTextSize, "%d", static_cast<int>(number));
}

void toggleItem(ItemCell& cell) { setItemValue(cell, itemIsSet(cell) ? "" : "1"); }

void chooseRadioItem(const ItemCell* labels, ItemCell* values, int32_t itemCount, int32_t i) {
    // All radio items form one exclusive set, whatever their group titles. An i out of range
    // leaves none chosen.
    for (int32_t k = 0; k < itemCount; ++k)
        if (labels[k][0] != 0 && labels[k][1] == 'R') values[k][0] = 0;
    if (i >= 0 && i < itemCount) setItemValue(values[i], "1");
}

bool readItemNumber(const char* text, int32_t& number) {
    if (text == nullptr) return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Further digits are skipped once the value passes 2147483648, so the 64-bit value cannot
        // overflow; that limit still lets -2147483648 be read exactly.
        if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (*p - '0');
    }
    if (negative) value = -value;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    number = int32_t(value);
    return true;
}

int32_t truncateToInteger(double value) {
    // Only not-a-number differs from itself. It and the range ends are handled first because
    // converting such a double to int32_t is undefined.
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return int32_t(value);
}
