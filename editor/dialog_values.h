// Reading and writing the item dialog's value cells: flags, radio groups, numbers.
#pragma once
#include <cstdint>

#include "editor/dialog_layout.h"

// Copies at most 63 characters of text into the cell.
void setItemValue(ItemCell& cell, const char* text);
void setItemNumber(ItemCell& cell, int32_t number);  // "%d"
// A check box or radio value is set when its first character is not zero.
inline bool itemIsSet(const ItemCell& cell) { return cell[0] != 0; }
// "1" when empty, empty otherwise.
void toggleItem(ItemCell& cell);
// Clears every radio value (labels whose second character is "R") and sets item i.
void chooseRadioItem(const ItemCell* labels, ItemCell* values, int32_t itemCount, int32_t i);

// Reads a decimal integer: leading blanks, an optional sign and at least one digit;
// whatever follows the digits is ignored ("120.7" reads 120). False when there are no
// digits, so the caller can keep its old value. Values past the 32-bit range are
// held at its ends.
bool readItemNumber(const char* text, int32_t& number);

// A number truncated toward zero, held inside the 32-bit range; not-a-number gives 0.
int32_t truncateToInteger(double value);
