// Drawing and running the colour chooser.
#include "editor/colour_chooser.h"

#include <windows.h>

#include "editor/colour_layout.h"
#include "editor/dialog_layout.h"
#include "editor/panel_session.h"
#include "platform/win32/fonts.h"
#include "platform/win32/window.h"

// Outlives each run of the chooser, so the next one opens with the colour model last used.
ColourChooserState colourChooserState;

namespace {

constexpr Colour black = 0x000000, white = 0xFFFFFF, lightGrey = 0xC0C0C0, darkGrey = 0x404040;
constexpr Colour gaugeBar = 0x606060, unavailable = 0x808080;
constexpr int32_t rightAligned = TA_RIGHT | TA_TOP;

// The first row serves RGB, the second every other model. The order within a row must match the
// components that colourComponents returns.
const char* const componentNames[2][3] = {{"Red", "Green", "Blue"}, {"Hue", "Luminance", "Saturation"}};
const char* const modelNames[3] = {"RGB", "HLS", "Texture"};

void drawPanel(const ColourChooserLayout& layout, Colour colour, int32_t model, const char* title) {
    const Rect panel = layout.panel();
    fillRect(lightGrey, panel);
    drawBevel(white, darkGrey, {panel.left, panel.top, panel.right - 1, panel.bottom - 1}, 1);
    fillRoundRect(black, {layout.x + 4, layout.y + 4, layout.x + 226, layout.y + 24}, 8);
    selectFont(standardFont(font12), -1, TRANSPARENT);
    drawText(white, title ? title : "", layout.cx(), layout.y + 6, alignCentred);
    drawColorControls(colour, layout.cx(), layout.d(), model);
}

// Handles the events of one run of the chooser. It holds references to the session, the layout and
// the caller's colour, so it must not outlive them. Edits go straight into that colour while the
// panel is open; chooseColor puts the old value back unless the run ends with OK.
class ColourChooserRun {
public:
    ColourChooserRun(PanelSession& session, const ColourChooserLayout& layout, Colour& colour, const char* title)
        : session(session), layout(layout), colour(colour), title(title) {
        maximum = colorModelMaximum(model());
    }

    // Read from the shared state on each call, so a change of model takes effect at once. The
    // cached maximum does not follow by itself and has to be refreshed with it.
    static int32_t model() { return colourChooserState.colorModel; }
    void draw() { drawPanel(layout, colour, model(), title); }
    void redrawControls() { drawColorControls(colour, layout.cx(), layout.d(), model()); }

    // 1 for OK, 0 for a cancel, -1 to go on.
    int32_t handle(const PanelEvent& e) {
        switch (e.code) {
            case WM_PAINT: draw(); return -1;
            case WM_KEYDOWN:
            // 27 is Escape both as a key code and as a character, so one test serves both
            // messages.
            case WM_CHAR: return e.wParam == 27 ? 0 : -1;
            case WM_LBUTTONDOWN: {
                // A drag starts on the panel only, so that a click beside it still
                // cancels when it is released.
                if (!session.isOwner(e.window) || classifyColourRelease(layout, e.px(), e.py()) == ColourClick::outside)
                    return -1;
                const int32_t row = layout.row(e.py());
                // Rows past 3 hold no slider, so a press there starts no drag and its release is
                // treated as a click.
                if (row <= 3) dragRow = row;
                return -1;
            }
            case WM_MOUSEMOVE:
                // Moves over another window are ignored, but the drag stays active until the
                // button is released.
                if (dragRow >= 0 && session.isOwner(e.window)) drag(e.px());
                return -1;
            case WM_LBUTTONUP: return release(e);
            default: return -1;
        }
    }

private:
    void drag(int32_t px) {
        // Rows 0 and 1 both drive the first component.
        const int32_t component = dragRow <= 1 ? 0 : dragRow - 1;
        // Replaces one component and keeps the other two: row 3 gives component 2, which is Blue
        // in RGB and Saturation in HLS.
        colour = withComponent(colour, model(), component, layout.dragValue(px, maximum));
        redrawControls();
    }

    int32_t release(const PanelEvent& e) {
        // The release that ends a slider drag only ends it, wherever the pointer went:
        // a drag past the panel's edge must not throw the colour away.
        if (dragRow >= 0) {
            dragRow = -1;
            return -1;
        }
        // With no drag under way, a release over another window cancels the chooser.
        if (!session.isOwner(e.window)) return 0;
        const int32_t px = e.px(), py = e.py();
        switch (classifyColourRelease(layout, px, py)) {
            case ColourClick::ok: return 1;
            case ColourClick::cancel:
            case ColourClick::outside: return 0;
            case ColourClick::model:
                // The names of the other model are wider or narrower: clear them first.
                fillRect(lightGrey, {layout.x + 12, layout.y + 38, layout.cx() - 7, layout.y + 96});
                // The model must be stored before the maximum is fetched, because model() reads it
                // from the shared state. A stale maximum would scale later drags to the wrong
                // range.
                colourChooserState.colorModel = modelForClick(layout, py);
                maximum = colorModelMaximum(model());
                break;
            case ColourClick::greyRamp: {
                const int32_t level = layout.greyLevelAt(px);
                colour = colourFromRgb(level, level, level);
                break;
            }
            case ColourClick::hueRamp: {
                int32_t r, g, b;
                // Uses the same 120 and 240 as the ramp drawn in drawColorControls, so the picked
                // colour keeps to the ramp's luminance and saturation. Change them together.
                hlsToRgb(layout.hueAt(px), 120, 240, r, g, b);
                colour = colourFromRgb(r, g, b);
                break;
            }
            case ColourClick::none: break;
        }
        // Every click that leaves the chooser open ends here, so the gauges, swatch and model
        // marks follow the new colour or model.
        redrawControls();
        return -1;
    }

    PanelSession& session;
    const ColourChooserLayout& layout;
    Colour& colour;
    const char* title;
    int32_t maximum = 255;
    // -1 means that no slider is being dragged.
    int32_t dragRow = -1;
};

}  // namespace

// Works from its arguments alone and rebuilds the layout from them: cx must lie 115 to the right
// of the panel's left edge and d 40 below its top, or the controls will not line up with the areas
// that clicks are tested against.
void drawColorControls(Colour colour, int32_t cx, int32_t d, int32_t model) {
    const ColourChooserLayout layout{cx - 115, d - 40};
    const int32_t names = model == colorModelRgb ? 0 : 1;
    const int32_t maximum = colorModelMaximum(model);
    int32_t components[3];
    colourComponents(colour, model, components);
    for (int32_t k = 0; k < 3; ++k) {
        // Selected anew for each row, because the gauge below switches to the other font.
        selectFont(standardFont(font13Bold), -1, TRANSPARENT);
        drawText(black, componentNames[names][k], cx - 8, d + 18 * k, rightAligned);
        selectFont(standardFont(font12), -1, TRANSPARENT);
        // The bar's length is a whole percentage, rounded down: 128 of 255 gives 12800 / 255 = 50.
        // Multiplying before dividing keeps the fraction from being lost.
        drawGauge(lightGrey, gaugeBar, layout.gauge(k), components[k] * 100 / maximum, maximum, false);
    }
    fillRect(colour, layout.swatch());
    frameRect(black, layout.swatch(), 1, penSolid);
    for (int32_t k = 0; k < 3; ++k) {
        const Colour ink = k == colorModelTexture ? unavailable : black;
        const Rect mark = layout.modelMark(k);
        // Clears the old mark first, so that the model chosen before does not stay marked.
        fillRect(lightGrey, mark);
        drawRadioMark(ink, mark, k == model);
        drawText(ink, modelNames[k], cx + 24, d + 55 + 18 * k, alignLeftTop);
    }
    frameRoundRect(unavailable, layout.textureBox(), 16, 1, penSolid);
    drawText(unavailable, "None", cx - 54, d + 91, alignCentred);
    for (int32_t k = 0; k < rampSwatchCount; ++k) {
        // Equal red, green and blue give a neutral grey.
        const int32_t grey = rampGreyLevel(k);
        fillRect(colourFromRgb(grey, grey, grey), layout.rampSwatch(k, false));
    }
    for (int32_t k = 0; k < rampSwatchCount; ++k) {
        int32_t r, g, b;
        hlsToRgb(rampHue(k), 120, 240, r, g, b);
        fillRect(colourFromRgb(r, g, b), layout.rampSwatch(k, true));
    }
    frameRoundRect(black, layout.okButton(), 16, 1, penSolid);
    drawText(black, "OK", cx + 75, d + 167, alignCentred);
    frameRoundRect(black, layout.cancelButton(), 16, 1, penSolid);
    drawText(black, "Cancel", cx + 5, d + 167, alignCentred);
}

// Runs the chooser until it is closed and returns 1 for OK or 0 for a cancel. The caller's colour
// changes while the user edits, so it must not be taken as final before the return. Without a
// usable owner window it returns 0 and leaves the colour alone.
int32_t chooseColor(Window* owner, int32_t x, int32_t y, Colour& colour, const void* texture, const char* title) {
    if (owner == nullptr || !owner->handle) return 0;
    const Colour start = colour;
    // Without a texture the Texture model cannot be shown.
    if (texture == nullptr && colourChooserState.colorModel == colorModelTexture)
        colourChooserState.colorModel = colorModelHls;
    PanelSession session(*owner, standardFont(font12));
    // May move x and y, so it has to run before the layout is built from them; the final clearing
    // relies on the moved position too.
    keepPanelInside(x, y, colourPanelSize + 1, colourPanelSize + 1, session.clientWidth(), session.clientHeight());
    const ColourChooserLayout layout{x, y};
    ColourChooserRun run(session, layout, colour, title);
    run.draw();
    // Any result of 0 or more ends the loop. When the session has no further event to give, that
    // counts as a cancel.
    int32_t result = -1;
    PanelEvent event;
    while (result < 0) result = session.next(event) ? run.handle(event) : 0;
    // Undoes the edits made in place, whichever way the chooser was cancelled.
    if (result != 1) colour = start;
    // Paints plain grey over the panel and a one-pixel margin; what was there before is not
    // restored.
    fillRect(lightGrey, {x - 1, y - 1, x + 231, y + 231});
    return result;
}
