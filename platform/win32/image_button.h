// A button drawn from bitmap resources, one per state, for the stage's transport row
// and the editor's own buttons. The owner provides the drawing context and its origin
// and feeds presses and releases to pressTest.
#pragma once
#include <cstdint>

#include "platform/rect.h"

enum : int32_t { buttonUp = 0, buttonDown = 1, buttonLit = 2, buttonDisabled = 3 };

struct ImageButton {
    int32_t upImage = 0;        // bitmap resource ids of the states; 0 = none
    int32_t downImage = 0;
    int32_t disabledImage = 0;
    int32_t litImage = 0;
    Rect rect = {0, 0, 0, 0};   // where it is drawn and hit
    int32_t state = buttonUp;

    // Sets the ids and the state; the rectangle becomes empty. Nothing is drawn.
    void init(int32_t up, int32_t down, int32_t disabled, int32_t lit, int32_t initialState);
    // Stores the state and draws its image unscaled at rect's top-left; nothing when
    // the state has no image or is none of the four.
    void setButtonState(int32_t newState);
    // False for a disabled button or a point outside rect; otherwise takes newState
    // and true. A press released outside keeps its pressed image until the next
    // placeButton or setButtonState.
    bool pressTest(int32_t x, int32_t y, int32_t newState);
    // Stores the rectangle and draws the current state.
    void placeButton(const Rect& where);
};
