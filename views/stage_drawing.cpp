// Everything the stage view draws: the frame placed in the view with its grey
// surround, the engine's rendering of the working states, the aids over it (frame
// outline, motion path with key dots, TV-safe frames, bevel, the current picture's
// outline) and the control strip below it (transport buttons, timecode box, amount
// gauge). Drawing goes straight to the window; the only off-screen picture is the
// engine's stage image.
#include "views/stage_drawing.h"

#include <cmath>

#include "editor/editor_painting.h"
#include "engine/frame_renderer.h"
#include "engine/interpolation.h"
#include "engine/show_engine.h"
#include "platform/timecode.h"
#include "platform/win32/fonts.h"
#include "platform/win32/window_drawing.h"
#include "views/stage_view.h"

namespace {

constexpr Colour white = 0xFFFFFF, black = 0x000000, lightGrey = 0xC0C0C0, darkGrey = 0x404040;
constexpr Colour yellow = 0x00FFFF, red = 0x0000FF;
constexpr int32_t opaque = 2, transparent = 1;
// Beyond the far edge of any view: the views scroll to 4096.
constexpr int32_t farEdge = 4096;

bool editablePicture(int32_t p) {
    return showEngine && p >= 0 && p < showEngine->pictureCount && p < pictureSlots && !showEngine->locked[p];
}

void useContentOrigin(const StageView& stage) {
    setDrawingOrigin(stage.horizontalScrollPos(), stage.verticalScrollPos());
}

// The outline into the current context, in client coordinates.
void outline(const StageView& stage, int32_t picture, bool inverting) {
    if (picture < 0 || picture >= pictureSlots) return;
    setDrawingOrigin(0, 0);
    const KeyFrame& w = stage.workingStates[picture];
    const float s = stage.stageScale;
    const int32_t dx = stage.frameBounds.left - stage.horizontalScrollPos();
    const int32_t dy = stage.frameBounds.top - stage.verticalScrollPos();
    const ShownPicture shown = shownPicture(w, s);
    const int32_t cx = shown.centreX + dx, cy = shown.centreY + dy;

    StagePoint corners[4];
    pictureCorners(w, s, corners);
    Point points[5];
    for (int i = 0; i < 4; ++i) points[i] = {corners[i].x + dx, corners[i].y + dy};
    points[4] = points[0];

    int32_t arm = shown.halfWidth / 8;
    if (arm <= 4) arm = 4;
    const Rect vertical = {cx, cy - arm, cx, cy + arm};
    const Rect horizontal = {cx - arm, cy, cx + arm, cy};

    // The handle marks the first corner, the one that rotates.
    int32_t hx = cx - shown.halfWidth + 7, hy = cy - shown.halfHeight + 7;
    rotatePoint(hx, hy, std::isfinite(w.rotation) ? w.rotation : 0.0, cx, cy);
    const Rect handle = {hx - 4, hy - 4, hx + 4, hy + 4};

    if (inverting) {
        invertPolyline(5, points, 2, penSolid);
        invertLine(vertical, 2, penSolid);
        invertLine(horizontal, 2, penSolid);
        invertEllipse(handle, 1, penSolid);
        return;
    }
    // A black line with a yellow edge stands out on any picture.
    frameEllipse(yellow, handle, 3, penSolid);
    frameEllipse(black, handle, 1, penSolid);
    drawPolyline(yellow, 3, 5, points, penSolid);
    drawPolyline(black, 1, 5, points, penSolid);
    drawLine(yellow, vertical, 3, penSolid);
    drawLine(yellow, horizontal, 3, penSolid);
    drawLine(black, vertical, 1, penSolid);
    drawLine(black, horizontal, 1, penSolid);
}

void safeFrames(const Rect& frameBounds) {
    Rect action, title;
    int32_t corner = 0;
    tvSafeFrames(frameBounds, action, title, corner);
    frameRect(white, action, 1, penSolid);
    frameRoundRect(white, title, corner, 1, penSolid);
}

// The grey around the frame (4096 stands for beyond any view), in content
// coordinates. Also under the aids, whose bevel and outline reach past the frame: a
// redraw with them wipes what the last one left outside the frame.
void fillSurround(const Rect& frame) {
    fillRect(lightGrey, {0, 0, frame.left + 1, farEdge});
    fillRect(lightGrey, {frame.left, 0, farEdge, frame.top + 1});
    fillRect(lightGrey, {frame.right, 0, farEdge, farEdge});
    fillRect(lightGrey, {frame.left, frame.bottom, frame.right + 1, farEdge});
}

// A stored amount as the gauge shows it: whole, 0..100 whatever a show holds.
int32_t shownAmount(float amount) {
    if (!(amount > 0)) return 0;
    return amount >= 100 ? 100 : int32_t(amount);
}

}  // namespace

void drawMotionPath(Colour colour, int32_t keyCount, const KeyFrame* keys, int32_t ox, int32_t oy, float scale,
                    int32_t penWidth) {
    if (keyCount > keySlots) keyCount = keySlots;
    // Each interval becomes 16 straight segments that follow the eases and curves.
    for (int32_t k = 0; k + 1 < keyCount; ++k) {
        double px = keys[k].x, py = keys[k].y;
        for (int32_t j = 1; j <= 16; ++j) {
            const int32_t t = pathSampleFrame(keys[k].frame, keys[k + 1].frame, j);
            const double nx = interpolateTrack(keyCount, keys, wordX, t, false, modeCurve);
            const double ny = interpolateTrack(keyCount, keys, wordY, t, false, modeCurve);
            drawLineXY(colour, ox + scaledPixel(px, scale), oy + scaledPixel(py, scale), ox + scaledPixel(nx, scale),
                       oy + scaledPixel(ny, scale), penWidth, penSolid);
            px = nx;
            py = ny;
        }
    }
    for (int32_t k = 0; k < keyCount; ++k) {
        const int32_t x = ox + scaledPixel(keys[k].x, scale) - 3, y = oy + scaledPixel(keys[k].y, scale) - 3;
        frameEllipse(red, {x, y, x + 6, y + 6}, 1, penSolid);
    }
}

void StageView::paintStage() {
    if (!showEngine) return;
    {
        WindowDrawing drawing(handle);
        if (!drawing.ready()) return;
        Rect client;
        getClientRect(client);
        useContentOrigin(*this);
        const Image& stage = showEngine->stageImage;
        frameBounds = placeFrame(rectWidth(client, false), rectHeight(client, false), stage.width(), stage.height(),
                                 stageScale);
        renderStage(true);  // with the surround and the control strip
        setDrawingOrigin(0, 0);
    }
    const int32_t p = showEngine->currentPicture;
    showReadouts(workingStates[p >= 0 && p < pictureSlots ? p : 0]);
    showScrollBars(true, true);
}

void StageView::renderStage(bool overlays) {
    if (!showEngine) return;
    const int32_t p = showEngine->currentPicture;
    {
        WindowDrawing drawing(handle);
        if (!drawing.ready()) return;
        useContentOrigin(*this);
        Image& stage = showEngine->stageImage;
        renderFrame(-1, fieldModeFrame, true, stage);
        if (overlays) fillSurround(frameBounds);
        stage.drawAt(frameBounds, drawingState.context);
        if (overlays && editablePicture(p)) {
            frameRect(white, frameBounds, 1, penSolid);
            if (showCameraPath)
                drawMotionPath(yellow, showEngine->keyCounts[p], showEngine->tracks[p], frameBounds.left,
                               frameBounds.top, stageScale, 1);
            if (showTvSafe) safeFrames(frameBounds);
            drawBevel(white, darkGrey, frameBounds, 1);
            outline(*this, p, false);
        }
        setDrawingOrigin(0, 0);
    }
    // The surround was filled over the strip below the frame: it comes back on top.
    if (overlays)
        layoutControls(frameBounds.right - 184, frameBounds.bottom + 4,
                       shownAmount(workingStates[p >= 0 && p < pictureSlots ? p : 0].amount));
}

void StageView::drawPictureOutline(int32_t picture, bool inverting) {
    WindowDrawing drawing(handle);
    if (!drawing.ready()) return;
    outline(*this, picture, inverting);
}

void StageView::layoutControls(int32_t x, int32_t y, int32_t amount) {
    {
        WindowDrawing drawing(handle);
        if (!drawing.ready()) return;
        useContentOrigin(*this);
        Rect r = {x + 4, y + 4, x + 4 + 19, y + 4 + 19};
        playBackwardButton.placeButton(r);
        offsetRect(r, 24, 0);
        stopButton.placeButton(r);
        offsetRect(r, 24, 0);
        playForwardButton.placeButton(r);
        offsetRect(r, 109, 0);
        addKeyButton.placeButton(r);
        timecodeRect = {x + 76, y + 4, x + 156, y + 23};
        setDrawingOrigin(0, 0);
        selectFont(nullptr, -1, opaque);
    }
    drawTimecodeAndAmount(editorState.currentFrame, amount);
}

void StageView::drawTimecodeAndAmount(int32_t frame, int32_t amount) {
    if (!showEngine) return;
    WindowDrawing drawing(handle);
    if (!drawing.ready()) return;
    useContentOrigin(*this);
    fillRoundRect(white, timecodeRect, 6);
    frameRoundRect(black, timecodeRect, 6, 1, penSolid);
    selectFont(standardFont(font12), -1, opaque);
    char text[timecodeTextSize];
    formatTimecode(frame, false, text, sizeof text);
    drawText(black, text, rectWidth(timecodeRect, true), timecodeRect.bottom - 17, alignCentred);

    const Rect gauge = {frameBounds.left, frameBounds.bottom + 8, frameBounds.left + 80, frameBounds.bottom + 20};
    if (amount >= 0) {
        fillRect(lightGrey, {gauge.left - 72, gauge.top, gauge.left, gauge.bottom});
        const int32_t p = showEngine->currentPicture;
        const int32_t effect = p >= 0 && p < pictureSlots ? showEngine->effects[p] : effectNormal;
        selectFont(nullptr, -1, opaque);
        selectFont(standardFont(font10), -1, transparent);
        drawText(black, gaugeLabel(effect), gauge.left + 40, gauge.bottom, alignCentred);
        drawGauge(lightGrey, black, gauge, amount > 100 ? 100 : amount, 100, true);
    }
    selectFont(nullptr, -1, opaque);
    setDrawingOrigin(0, 0);
}
