// The drawing primitives over GDI. Each one makes its pen and brush (or takes the
// system's null pen or brush where it draws no outline or no fill), selects both,
// draws once, selects the previous ones back and deletes what it made.
#include "platform/win32/drawing.h"

#include <windows.h>

#include <cstdio>

#include "platform/services.h"
#include "platform/win32/fonts.h"

// One state for the whole window layer: the text routines in fonts.cpp draw into this same
// context.
DrawingState drawingState;

namespace {

HDC currentContext() { return static_cast<HDC>(drawingState.context); }

// The pen and brush of one call, selected into the current context for its life.
class DrawingTools {
public:
    // A null pen when there is no outline; a null brush when there is no fill.
    DrawingTools(bool outline, Colour penColour, int32_t penWidth, int32_t penStyle, bool fill,
                 Colour brushColour)
        : dc(currentContext()) {
        // Without a context all the handles stay null, so the destructor has nothing to undo, and
        // callers skip the drawing by testing dc.
        if (!dc) return;
        pen = outline ? CreatePen(penStyle, penWidth, penColour) : nullptr;
        brush = fill ? CreateSolidBrush(brushColour) : nullptr;
        // A pen or brush that could not be made leaves the context's own in place.
        HGDIOBJ newPen = outline ? static_cast<HGDIOBJ>(pen) : GetStockObject(NULL_PEN);
        // The stock null pen and brush go into these locals only, not into pen or brush, so the
        // destructor does not delete them.
        HGDIOBJ newBrush = fill ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH);
        if (newPen) previousPen = SelectObject(dc, newPen);
        if (newBrush) previousBrush = SelectObject(dc, newBrush);
    }
    ~DrawingTools() {
        if (!dc) return;
        // The old objects go back first, because GDI must not delete a pen or brush while it is
        // selected into a context.
        if (previousPen) SelectObject(dc, previousPen);
        if (previousBrush) SelectObject(dc, previousBrush);
        if (pen) DeleteObject(pen);
        if (brush) DeleteObject(brush);
    }
    // A copy would put back and delete the same handles a second time.
    DrawingTools(const DrawingTools&) = delete;
    DrawingTools& operator=(const DrawingTools&) = delete;

    HDC dc;

private:
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HGDIOBJ previousPen = nullptr;
    HGDIOBJ previousBrush = nullptr;
};

// While it lives, every pixel the pen touches becomes the inverse of what is there.
class InvertedMode {
public:
    InvertedMode() : dc(currentContext()) {
        // SetROP2 returns the mode it replaces, or 0 on failure, in which case the destructor
        // leaves the mode alone.
        if (dc) savedMode = SetROP2(dc, R2_NOT);
    }
    ~InvertedMode() {
        if (dc && savedMode) SetROP2(dc, savedMode);
    }
    InvertedMode(const InvertedMode&) = delete;
    InvertedMode& operator=(const InvertedMode&) = delete;

private:
    HDC dc;
    int savedMode = 0;
};

void line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// Rectangle and Ellipse: shapes given by their bounding box.
using BoxShape = BOOL(WINAPI*)(HDC, int, int, int, int);

void outlineBox(BoxShape shape, Colour colour, const Rect& r, int32_t penWidth, int32_t penStyle) {
    DrawingTools tools(true, colour, penWidth, penStyle, false, 0);
    if (tools.dc) shape(tools.dc, r.left, r.top, r.right, r.bottom);
}

void fillBox(BoxShape shape, Colour colour, const Rect& r) {
    DrawingTools tools(false, 0, 0, 0, true, colour);
    if (tools.dc) shape(tools.dc, r.left, r.top, r.right, r.bottom);
}

// The cast copies nothing, so Point must keep the system's layout: x before y, both 32-bit.
const POINT* systemPoints(const Point* points) { return reinterpret_cast<const POINT*>(points); }
static_assert(sizeof(Point) == sizeof(POINT), "a point list is handed to the system as it is");

}  // namespace

// The context is only stored here, not owned: it must stay valid while primitives use it, and null
// makes them draw nothing.
DrawingContext setDrawingContext(DrawingContext context) {
    drawingState.context = context;
    return context;
}

void deleteDrawingObject(void* object) {
    if (object) DeleteObject(static_cast<HGDIOBJ>(object));
}

void setDrawingOrigin(int32_t x, int32_t y) {
    if (HDC dc = currentContext()) SetWindowOrgEx(dc, x, y, nullptr);
}

void frameRect(Colour colour, const Rect& rect, int32_t penWidth, int32_t penStyle) {
    outlineBox(Rectangle, colour, rect, penWidth, penStyle);
}

void fillRect(Colour colour, const Rect& rect) { fillBox(Rectangle, colour, rect); }

void drawLine(Colour colour, const Rect& l, int32_t penWidth, int32_t penStyle) {
    drawLineXY(colour, l.left, l.top, l.right, l.bottom, penWidth, penStyle);
}

void drawLineXY(Colour colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                int32_t penStyle) {
    DrawingTools tools(true, colour, penWidth, penStyle, false, 0);
    if (tools.dc) line(tools.dc, x1, y1, x2, y2);
}

void frameRoundRect(Colour colour, const Rect& rect, int32_t corner, int32_t penWidth, int32_t penStyle) {
    DrawingTools tools(true, colour, penWidth, penStyle, false, 0);
    if (tools.dc) RoundRect(tools.dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
}

void fillRoundRect(Colour colour, const Rect& rect, int32_t corner) {
    DrawingTools tools(false, 0, 0, 0, true, colour);
    if (tools.dc) RoundRect(tools.dc, rect.left, rect.top, rect.right, rect.bottom, corner, corner);
}

void frameEllipse(Colour colour, const Rect& rect, int32_t penWidth, int32_t penStyle) {
    outlineBox(Ellipse, colour, rect, penWidth, penStyle);
}

void fillEllipse(Colour colour, const Rect& rect) { fillBox(Ellipse, colour, rect); }

void drawPolyline(Colour colour, int32_t penWidth, int32_t count, const Point* points, int32_t penStyle) {
    if (points == nullptr || count < 2) return;
    DrawingTools tools(true, colour, penWidth, penStyle, false, 0);
    if (tools.dc) Polyline(tools.dc, systemPoints(points), count);
}

void fillTriangle(Colour colour, int32_t cx, int32_t cy, int32_t s, int32_t direction) {
    Point corners[3];
    switch (direction) {
    // For (10, 10) and s = 3 this gives (7, 13), (10, 7) and (13, 13); Polygon joins the last
    // corner to the first.
    case pointUp: corners[0] = {cx - s, cy + s}; corners[1] = {cx, cy - s}; corners[2] = {cx + s, cy + s}; break;
    case pointRight: corners[0] = {cx - s, cy - s}; corners[1] = {cx + s, cy}; corners[2] = {cx - s, cy + s}; break;
    case pointDown: corners[0] = {cx + s, cy - s}; corners[1] = {cx, cy + s}; corners[2] = {cx - s, cy - s}; break;
    default: corners[0] = {cx + s, cy + s}; corners[1] = {cx - s, cy}; corners[2] = {cx + s, cy - s}; break;
    }
    DrawingTools tools(true, colour, 1, penSolid, true, colour);
    if (tools.dc) Polygon(tools.dc, systemPoints(corners), 3);
}

void invertRect(const Rect& rect, int32_t penWidth, int32_t penStyle) {
    // The mode must be set before the frame is drawn and last until it is done, so this object
    // encloses the call. R2_NOT ignores the pen's colour, so 0 is passed.
    InvertedMode inverted;
    frameRect(0, rect, penWidth, penStyle);
}

void invertEllipse(const Rect& rect, int32_t penWidth, int32_t penStyle) {
    InvertedMode inverted;
    frameEllipse(0, rect, penWidth, penStyle);
}

void invertLine(const Rect& l, int32_t penWidth, int32_t penStyle) {
    InvertedMode inverted;
    drawLine(0, l, penWidth, penStyle);
}

void invertPolyline(int32_t count, const Point* points, int32_t penWidth, int32_t penStyle) {
    InvertedMode inverted;
    drawPolyline(0, penWidth, count, points, penStyle);
}

// Each line leaves out its end point and the next one starts there, so the corners close. The
// bottom edge runs to left - 1 to take in the left column, painting over the pixel where the left
// edge began.
void drawBevel(Colour a, Colour b, const Rect& r, int32_t width) {
    drawLineXY(a, r.left, r.bottom, r.left, r.top, width, penSolid);
    drawLineXY(a, r.left, r.top, r.right, r.top, width, penSolid);
    drawLineXY(b, r.right, r.top, r.right, r.bottom, width, penSolid);
    drawLineXY(b, r.right, r.bottom, r.left - 1, r.bottom, width, penSolid);
}

void drawRadioMark(Colour colour, const Rect& r, bool chosen) {
    frameEllipse(colour, r, 1, penSolid);
    // In a box from 0 to 12 the ring reaches pixels 0 and 11. The dot's box is 2 to 11 and the
    // null pen takes one more off, so it spans 2 to 9, one clear pixel from the ring on each side.
    if (chosen) fillEllipse(colour, {r.left + 2, r.top + 2, r.right - 1, r.bottom - 1});
}

void drawCheckMark(Colour colour, const Rect& rect, bool on) {
    // The fill comes first, or it would paint over the frame's left and top edges; the last column
    // and row, which it leaves out, are covered by the frame.
    fillRect(colour, rect);
    frameRect(0, rect, 1, penSolid);
    if (!on) return;
    const Rect r{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    // In a box from 0 to 12, r is 2 to 10. This line covers x from 2 to 9; the next starts at 9
    // and stops short of 1, so the diagonals mirror each other.
    drawLineXY(0, r.left, r.top, r.right, r.bottom, 1, penSolid);
    drawLineXY(0, r.right - 1, r.top, r.left - 1, r.bottom, 1, penSolid);
}

int32_t gaugeNumber(int32_t percent, int32_t maximum) {
    // The hundredth as the nearest single-precision number (0.0099999998), the
    // products in extended precision: 37 percent of 100 is 36.99999..., shown as 36.
    const long double hundredth = 0.01f;
    const long double product = static_cast<long double>(maximum) * (percent * hundredth);
    // The cast cuts the fraction off: 50 percent of 60 is just under 30 and gives 29.
    int32_t number = static_cast<int32_t>(product);
    if (number > maximum) number = maximum;
    // A percent above 100 can meet both limits: 120 percent of 60 gives 71, then 60, then 59,
    // while 120 percent of 100 stays at 100.
    if (maximum < 100 && number > maximum - 1) number = maximum - 1;
    return number;
}

void drawGauge(Colour background, Colour bar, const Rect& r, int32_t percent, int32_t maximum,
               bool centred) {
    // The cleared area reaches past r to make room for the number, so its width depends on the
    // font selected now.
    fillRect(background, {r.left, r.top, r.right + textWidth("100") + 6, r.bottom});
    const Rect barRect{r.left + 4, r.bottom - 3, r.right - 4, r.bottom};
    fillRect(bar, barRect);
    // The product comes before the division, or each percent from 0 to 99 would give 0. For r from
    // 0 to 111 the bar is 4 to 107, and the pointer stands at 5 for 0 percent, 55 for 50 and 105
    // for 100.
    const int32_t pointer = barRect.left + (barRect.right - barRect.left - 3) * percent / 100 + 1;
    fillTriangle(bar, pointer, r.top + 3, 3, pointDown);
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(gaugeNumber(percent, maximum)));
    if (centred)
        drawText(0, number, barRect.right + 16, r.top - 2, TA_CENTER);
    else
        drawText(0, number, barRect.right + 6, r.top - 2, TA_LEFT | TA_TOP);
}

void drawBitmap(const Rect& at, int32_t resourceId, uint32_t rasterOperation) {
    HDC dc = currentContext();
    if (!dc) return;
    HINSTANCE module = moduleHandle ? static_cast<HINSTANCE>(moduleHandle) : GetModuleHandleA(nullptr);
    HBITMAP bitmap = LoadBitmapA(module, MAKEINTRESOURCEA(resourceId));
    if (!bitmap) return;
    BITMAP shape;
    HDC source = CreateCompatibleDC(dc);
    if (source && GetObjectA(bitmap, sizeof shape, &shape)) {
        HGDIOBJ previous = SelectObject(source, bitmap);
        BitBlt(dc, at.left, at.top, shape.bmWidth, shape.bmHeight, source, 0, 0, rasterOperation);
        // The bitmap has to leave the memory context before it can be deleted.
        SelectObject(source, previous);
    }
    if (source) DeleteDC(source);
    DeleteObject(bitmap);
}
