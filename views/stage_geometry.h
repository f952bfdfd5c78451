// The stage's arithmetic, apart from any window: where the frame lies in the view,
// which handle of the current picture lies under a point, what a drag or a key does
// to a working state, the gauge's reading, the key dots, the TV-safe frames and the
// placement of the view over the editor. Plain C++, so it is tested natively.
//
// Coordinates: client (the pointer as events report it), content (client plus the
// scroll positions) and frame (content minus the top-left of the frame's bounds).
// A working state's centre (x, y) is shown at (trunc(x * s), trunc(y * s)) in frame
// coordinates, s being the stage scale (view pixels per stage pixel).
#pragma once
#include <cstdint>

#include "engine/show_types.h"
#include "platform/rect.h"

// What a press grabbed; the values are kept in the view's dragMode.
enum StageHandle : int32_t { handleNone = 0, handleMove = 8, handleRotate = 9, handleSize = 10 };

struct StagePoint {
    int32_t x, y;
};

// trunc(value * scale), computed in double precision; values from a hostile show
// (infinite, not a number, beyond any screen) are held to a range that any pixel
// arithmetic can still add to without overflow.
int32_t scaledPixel(double value, double scale);

// A working state as the view shows it: centre and half sizes in frame coordinates.
struct ShownPicture {
    int32_t centreX, centreY;
    int32_t halfWidth, halfHeight;
};
ShownPicture shownPicture(const KeyFrame& state, float scale);

// The four corners in the order first (the rotating one), top right, bottom right,
// bottom left, each turned about the centre by the state's rotation, in frame
// coordinates.
void pictureCorners(const KeyFrame& state, float scale, StagePoint corners[4]);

// The handle under (fx, fy). An uneditable picture (locked, or no picture at all)
// has none. The corner squares have a half side of halfWidth / 6, at least 4, and
// are tested first to last; the body is the unrotated square of the half-height.
StageHandle hitTestHandles(const KeyFrame& state, bool editable, float scale, int32_t fx, int32_t fy);

// The first unlocked picture whose central area (half its shown size, unrotated)
// holds (fx, fy), or current when none does.
int32_t pickPicture(const KeyFrame* states, const uint8_t* locked, int32_t pictureCount, int32_t current,
                    float scale, int32_t fx, int32_t fy);

// A handle drag as the press starts it.
struct StageDrag {
    StageHandle mode = handleNone;
    StagePoint pressCentre = {0, 0};  // the shown centre at the press
    StagePoint grabOffset = {0, 0};   // pointer minus centre; for rotation, pointer minus 2 x degrees
};
StageDrag beginDrag(const KeyFrame& state, StageHandle mode, float scale, int32_t fx, int32_t fy);

// The smallest width or height a size drag or the Page Down key leaves.
constexpr float smallestPictureSide = 4.0f;

// One pointer move of a running drag applied to the working state. Shift limits a
// move to one axis, sets the rotation to 0, and frees the proportions of a size
// drag; without Shift a size drag keeps imageRatio (height over width of the
// picture's image; 0 or less keeps the state's own proportions). A sized side is
// never below smallestPictureSide.
void dragTo(KeyFrame& state, const StageDrag& drag, float scale, int32_t fx, int32_t fy, bool shift,
            double imageRatio);

// The arrow and page keys (and the characters of the same codes): true when the code
// is one of them and the state changed.
bool applyStageKey(KeyFrame& state, int32_t code);

// The amount a pointer at frame x sets on the gauge: trunc(fx * 1.3f) in 0..100.
int32_t gaugeAmount(int32_t fx);
// A press grabs the gauge strictly inside 0 < fx < 100 and the 19 content rows below
// the frame's bottom edge.
bool inGaugeZone(int32_t fx, int32_t cy, const Rect& frameBounds);

// The gauge's label for a picture's effect: blur, pixelate, darken and lighten name
// their amount; any other effect (none, tint, no colour, a stored value of no
// effect) fades the picture.
const char* gaugeLabel(int32_t effect);

// The first of count keys whose dot lies within 7 pixels of (fx, fy) on both axes,
// or -1.
int32_t keyDotUnder(const KeyFrame* keys, int32_t count, float scale, int32_t fx, int32_t fy);

// Where the frame of stage size (width x height) lies in a client area at the scale,
// in content coordinates: centred, or at the top-left corner when it does not fit.
Rect placeFrame(int32_t clientWidth, int32_t clientHeight, int32_t stageWidth, int32_t stageHeight, float scale);

// The action-safe and title-safe frames inside the frame's bounds, and the title-safe
// frame's corner size.
void tvSafeFrames(const Rect& frameBounds, Rect& actionSafe, Rect& titleSafe, int32_t& titleCorner);

// The stage's rectangle on the screen over an editor whose window rectangle is
// owner: inset by the scroll arrow width, below the caption and menu bar, and above
// the timeline, whose height depends on whether its tracks are expanded (then by the
// picture count, held to 1..8).
Rect stageLayout(const Rect& owner, int32_t scrollArrowWidth, int32_t captionAndMenuHeight, bool timelineExpanded,
                 int32_t pictureCount);

// The frame of sample j (0..16) of the motion path between keys at frames t0 and t1.
int32_t pathSampleFrame(int32_t t0, int32_t t1, int32_t j);


// The frame a timecode typed into the stage's box asks for: the text read from
// current (relative when it starts with a sign), then held to the frames the show
// has, 0 .. showLength - 1, so that Enter never stores a key past the show's end.
int32_t typedTimecodeFrame(int32_t current, const char* text, int32_t showLength);
