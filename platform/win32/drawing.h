// Drawing primitives over the system's graphics interface. Every primitive draws
// into the one current drawing context (setDrawingContext), so callers pass only
// geometry and colours. Each call makes its own pen and brush, puts back the pen and
// brush that were selected before it and deletes what it made: no drawing object
// outlives a call and nothing is cached.
//
// Implements: the current drawing context and its origin; outlines and fills of
// rectangles, rounded rectangles, ellipses, lines, polylines and triangles; their
// inverted rubber-band variants; bevels, radio marks, check marks and gauges; bitmap
// resources copied at their own size.
#pragma once
#include <cstdint>

#include "engine/image.h"
#include "platform/rect.h"

// A colour reference: red in bits 0 to 7, green in 8 to 15, blue in 16 to 23.
using Colour = uint32_t;

// One point of a point list, laid out as the system's point (two signed 32-bit).
struct Point {
    int32_t x, y;
};

// Pen styles of the system.
enum : int32_t { penSolid = 0, penDash = 1, penDot = 2, penDashDot = 3 };

// Directions of fillTriangle; any other value points left.
enum : int32_t { pointUp = 0, pointRight = 90, pointDown = 180, pointLeft = 270 };

// The drawing state of the window layer: the context every primitive draws into.
struct DrawingState {
    DrawingContext context = nullptr;
};
extern DrawingState drawingState;

// Makes a native drawing context the target of every primitive and returns it.
DrawingContext setDrawingContext(DrawingContext context);
// Deletes a pen, brush, font or bitmap that a caller made; none does nothing.
void deleteDrawingObject(void* object);
// Moves the logical origin so that logical (x, y) lies at the client area's top-left;
// the views pass their scroll positions before drawing.
void setDrawingOrigin(int32_t x, int32_t y);

// Shapes drawn without an outline use the system's null pen, so their filled area
// leaves out the rectangle's right column and bottom row.
void frameRect(Colour colour, const Rect& rect, int32_t penWidth, int32_t penStyle);
void fillRect(Colour colour, const Rect& rect);
// A line from (left, top) to (right, bottom); the end point itself is not drawn.
void drawLine(Colour colour, const Rect& line, int32_t penWidth, int32_t penStyle);
void drawLineXY(Colour colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                int32_t penStyle);
void frameRoundRect(Colour colour, const Rect& rect, int32_t corner, int32_t penWidth, int32_t penStyle);
void fillRoundRect(Colour colour, const Rect& rect, int32_t corner);
void frameEllipse(Colour colour, const Rect& rect, int32_t penWidth, int32_t penStyle);
void fillEllipse(Colour colour, const Rect& rect);
void drawPolyline(Colour colour, int32_t penWidth, int32_t count, const Point* points, int32_t penStyle);
// A filled triangle of half size s around (cx, cy), with a 1-pixel outline in the
// same colour, pointing up (0), right (90), down (180) or, for any other value, left.
void fillTriangle(Colour colour, int32_t cx, int32_t cy, int32_t s, int32_t direction);

// Rubber-band outlines: every pixel the pen touches is inverted, so drawing the same
// shape twice puts the screen back as it was.
void invertRect(const Rect& rect, int32_t penWidth, int32_t penStyle);
void invertEllipse(const Rect& rect, int32_t penWidth, int32_t penStyle);
void invertLine(const Rect& line, int32_t penWidth, int32_t penStyle);
void invertPolyline(int32_t count, const Point* points, int32_t penWidth, int32_t penStyle);

// Left and top edges in colour a, right and bottom edges in colour b: light over dark
// looks raised, dark over light sunken.
void drawBevel(Colour a, Colour b, const Rect& rect, int32_t width);
void drawRadioMark(Colour colour, const Rect& rect, bool chosen);
void drawCheckMark(Colour colour, const Rect& rect, bool on);
// A bar with a pointer at percent (0 to 100) and the number it stands for on a scale of
// maximum, drawn in black in the current font to the right of the bar.
void drawGauge(Colour background, Colour bar, const Rect& rect, int32_t percent, int32_t maximum,
               bool centred);
// The number a gauge shows: maximum × percent / 100 as the single-precision hundredth
// makes it, so a whole product lands just below and shows one less; never above the
// maximum, and below it when the maximum is under 100.
int32_t gaugeNumber(int32_t percent, int32_t maximum);

// Copies bitmap resource id of the plug-in at its own size to (at.left, at.top) with
// the raster operation (for example SRCCOPY, 0x00CC0020).
void drawBitmap(const Rect& at, int32_t resourceId, uint32_t rasterOperation);
