// Drawing and running the item dialog.
#include "editor/dialog_builder.h"

#include <windows.h>

#include <cstdio>

#include "editor/colour_chooser.h"
#include "editor/dialog_values.h"
#include "editor/panel_session.h"
#include "platform/utilities.h"
#include "platform/win32/drawing.h"
#include "platform/win32/file_dialogs.h"
#include "platform/win32/fonts.h"
#include "platform/win32/text_entry_field.h"
#include "platform/win32/window.h"

// pickFolder hands folderItem to the file dialog by reference, so it outlives a single run of the
// item dialog.
ItemDialogState itemDialogState;

namespace {

constexpr Colour black = 0x000000, white = 0xFFFFFF, lightGrey = 0xC0C0C0, darkGrey = 0x404040;
constexpr Colour gaugeBar = 0x606060, folderGrey = 0xE0E0E0;
constexpr int32_t textFieldId = 123456;
constexpr int32_t rightAligned = TA_RIGHT | TA_TOP;

// Measures the whole label, not just the part itemCaption returns. Without items the width is 0.
int32_t widestLabel(const ItemCell* labels, int32_t itemCount) {
    int32_t m = 0;
    for (int32_t i = 0; i < itemCount; ++i) {
        const int32_t w = textWidth(labels[i]);
        if (w > m) m = w;
    }
    return m;
}

// The 0 set beforehand stands when readItemNumber stores nothing.
int32_t numberOf(const ItemCell& value) {
    int32_t number = 0;
    readItemNumber(value, number);
    return number;
}

// The group title of the radio items and the bracket that opens toward them.
void drawRadioGroupTitle(const ItemDialogLayout& layout, int32_t i, const char* label, int32_t radios) {
    char title[itemTextSize];
    if (!radioGroupTitle(label, title, sizeof title)) return;
    const Rect row = layout.row(i);
    const int32_t tx = row.left - textWidth(title);
    // The bracket covers all radio items of the dialog, taken as following one another 20 pixels
    // apart from row i. Three of them give a span of 40 and a middle 20 below the top; the upright
    // line is broken 8 pixels either side of it to leave room for the title.
    const int32_t top = row.top + 8, span = 20 * (radios - 1 > 0 ? radios - 1 : 0), bottom = top + span;
    const int32_t middle = top + span / 2;
    drawLineXY(black, tx, top, tx, middle - 8, 1, penSolid);
    drawLineXY(black, tx, middle + 8, tx, bottom, 1, penSolid);
    drawLineXY(black, tx, top, row.left - 8, top, 1, penSolid);
    drawLineXY(black, tx, bottom, row.left - 8, bottom, 1, penSolid);
    drawText(black, title, tx, middle - 6, alignCentred);
}

void drawItem(const ItemDialogLayout& layout, int32_t i, const char* label, const ItemCell& value, int32_t radios) {
    const Rect row = layout.row(i);
    const Rect box = layout.indicator(i);
    const int32_t captionRight = layout.valueColumn() + 12, captionTop = row.top + 2;
    const ItemKind kind = itemKind(label);
    // Captions end just left of the value column, except for radio items, whose caption follows
    // the mark on its right.
    if (kind != ItemKind::radio) drawText(black, itemCaption(label), captionRight, captionTop, rightAligned);
    switch (kind) {
        case ItemKind::textField:
            fillRect(white, row);
            frameRect(black, row, 1, penSolid);
            drawText(black, value, row.left + 4, captionTop, alignLeftTop);
            break;
        case ItemKind::checkBox: drawCheckMark(white, box, itemIsSet(value)); break;
        case ItemKind::radio:
            drawRadioMark(black, {box.left, box.top + 2, box.right - 3, box.bottom - 1}, itemIsSet(value));
            drawText(black, itemCaption(label), layout.valueColumn() + 30, captionTop, alignLeftTop);
            drawRadioGroupTitle(layout, i, label, radios);
            break;
        case ItemKind::slider: {
            int32_t percent = numberOf(value);
            // The value is text and may hold any number, so it is limited before it sets the
            // length of the gauge.
            percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
            drawGauge(lightGrey, gaugeBar, {row.left, row.top + 5, row.right - 19, row.bottom}, percent, 100, false);
            break;
        }
        case ItemKind::colourSwatch:
            fillRect(static_cast<Colour>(numberOf(value)), box);
            frameRect(black, box, 1, penSolid);
            break;
        case ItemKind::folder: {
            fillRect(folderGrey, row);
            frameRect(black, box, 1, penSolid);
            // Shortened in a copy of its own, never in the value.
            ItemCell shown;
            setItemValue(shown, value);
            shortenToWidth(shown, itemTextSize, row.right - row.left - 9, "...");
            drawText(black, shown, row.left + 4, captionTop, alignLeftTop);
            break;
        }
        case ItemKind::none: break;
    }
}

void drawButton(const ItemDialogLayout& layout, int32_t i, const char* text) {
    const Rect r = layout.button(i);
    frameRoundRect(black, r, 20, 1, penSolid);
    drawText(black, text, (r.left + r.right) / 2, r.top + 2, alignCentred);
}

void drawPanel(const ItemDialogLayout& layout, const ItemCell* labels, const ItemCell* values, const char* title) {
    const Rect panel = layout.panel();
    // The fill leaves out its right column and bottom row; the extra pixel covers the edge on
    // which the bevel is drawn.
    fillRect(lightGrey, {panel.left, panel.top, panel.right + 1, panel.bottom + 1});
    drawBevel(white, darkGrey, panel, 1);
    fillRoundRect(black, layout.titleBar(), 8);
    drawText(white, title ? title : "", layout.titleCentre(), layout.y + 9, alignCentred);
    const int32_t radios = radioCount(labels, layout.itemCount);
    for (int32_t i = 0; i < layout.itemCount; ++i) drawItem(layout, i, labels[i], values[i], radios);
    // The buttons continue the numbering of the items: with 5 items "OK" is 5 and "Cancel" is 6.
    // click() relies on the same order.
    drawButton(layout, layout.itemCount, "OK");
    drawButton(layout, layout.itemCount + 1, "Cancel");
}

// The text row being typed into: a system edit field over its value box.
struct ActiveRow {
    TextEntryField field;
    // -1 while nothing is being typed. Set only once the field exists, which lets finish() be
    // called at any time, even twice.
    int32_t row = -1;

    // Copies the field's text (at most 63 characters) into the row's value and
    // removes the field; nothing when no row is active.
    void finish(PanelSession& session, ItemCell* values) {
        if (row < 0) return;
        // The text has to be read before the field is destroyed, and the session stops delivering
        // to the field afterwards.
        field.getText(values[row], itemTextSize);
        field.destroy();
        session.deliverTo(nullptr);
        row = -1;
    }
};

enum class Outcome { goOn, confirmed, cancelled };

// One run of the dialog. It keeps references to the caller's window, session and layout, which
// must outlive it, and writes each change straight into the caller's values.
class ItemDialogRun {
public:
    ItemDialogRun(Window& owner, PanelSession& session, const ItemDialogLayout& layout, const ItemCell* labels,
                  ItemCell* values, const char* title)
        : owner(owner), session(session), layout(layout), labels(labels), values(values), title(title) {}

    void draw() {
        drawPanel(layout, labels, values, title);
        // The panel is drawn over the owner's children; the field paints itself again.
        if (active.field.handle) InvalidateRect(static_cast<HWND>(active.field.handle), nullptr, TRUE);
    }

    Outcome handle(const PanelEvent& e) {
        switch (e.code) {
            case WM_PAINT: draw(); return Outcome::goOn;
            case WM_KEYDOWN:
            case WM_CHAR:
                // Escape is 27 and Enter 13 both as key codes and as characters, so one test
                // serves both events.
                if (e.wParam == 27) return Outcome::cancelled;
                if (e.wParam == 13) return Outcome::confirmed;
                return Outcome::goOn;
            case WM_LBUTTONUP: dragging = false; return Outcome::goOn;
            case WM_MOUSEMOVE:
                // The coordinates belong to the window that got the event, so they fit the layout
                // only when that is the owner.
                if (dragging && session.isOwner(e.window)) dragTo(e.px(), e.py());
                return Outcome::goOn;
            case WM_LBUTTONDOWN:
                if (!session.isOwner(e.window)) return Outcome::cancelled;
                return click(e.px(), e.py());
            default: return Outcome::goOn;  // right button included: ignored
        }
    }

    void finish() { active.finish(session, values); }

private:
    // A drag moves the slider of the row under the pointer, whichever that is.
    void dragTo(int32_t px, int32_t py) {
        const int32_t r = layout.rowAt(py);
        if (r < 0 || r >= layout.itemCount || itemKind(labels[r]) != ItemKind::slider) return;
        setItemNumber(values[r], layout.sliderValue(px));
        draw();
    }

    Outcome click(int32_t px, int32_t py) {
        // Remembered before finish() clears the row: a click that changes nothing else must still
        // redraw the panel where the field has gone.
        const bool hadField = active.row >= 0;
        // Typed text is taken over before the click is judged, so it is in the values even when
        // the click lands on a button or outside the panel.
        active.finish(session, values);
        if (!layout.inPanel(px, py)) return Outcome::cancelled;
        const int32_t r = layout.rowAt(py);
        // Rows past the items are the buttons. This must come before labels[r] is read, which has
        // no entry for them.
        if (r >= layout.itemCount) return r == layout.itemCount ? Outcome::confirmed : Outcome::cancelled;
        if (r < 0 || px <= layout.valueColumn() + 12) {
            if (hadField) draw();
            return Outcome::goOn;
        }
        switch (itemKind(labels[r])) {
            case ItemKind::radio: chooseRadioItem(labels, values, layout.itemCount, r); break;
            case ItemKind::checkBox: toggleItem(values[r]); break;
            case ItemKind::slider:
                // The press itself sets the value; dragging then lets later moves do so until the
                // button is released.
                dragging = true;
                setItemNumber(values[r], layout.sliderValue(px));
                break;
            case ItemKind::colourSwatch: pickColour(r); break;
            case ItemKind::folder: pickFolder(r); break;
            case ItemKind::textField:
                // The panel is drawn before the field is created, so the fresh field is not
                // painted over. The early return avoids the drawing at the end for the same
                // reason.
                draw();
                startTyping(r);
                return Outcome::goOn;
            case ItemKind::none: break;
        }
        draw();
        return Outcome::goOn;
    }

    void pickColour(int32_t r) {
        Colour colour = static_cast<Colour>(numberOf(values[r]));
        // The chooser runs its own loop and draws in the same window, so the session gives up its
        // drawing context first and takes it back afterwards.
        session.releaseContext();
        chooseColor(&owner, layout.x, layout.y, colour, nullptr, "Choose Color");
        // Stored as a decimal colour reference: pure red, 0x0000FF, becomes "255". After a cancel
        // the chooser has put the old colour back, so the same number is written.
        std::snprintf(values[r], itemTextSize, "%ld", static_cast<long>(colour));
        session.takeContext();
    }

    void pickFolder(int32_t r) {
        session.releaseContext();
        FileRef& file = itemDialogState.folderItem;
        // The user picks a file, and only its folder becomes the value. The name is cut in a copy,
        // so folderItem keeps the full one. A cancelled dialog leaves the value alone, but the
        // context is taken back either way.
        if (openFileDialog(&owner, file, "All Files (*.*)|*.*|", nullptr, ".bmp")) {
            char folder[sizeof file.name];
            copyText(folder, file.name, sizeof folder);
            folderPart(folder);
            setItemValue(values[r], folder);
        }
        session.takeContext();
    }

    void startTyping(int32_t r) {
        const Rect box = layout.textFieldBox(r);
        // If the field cannot be created, no row becomes active and the value stays as drawn.
        if (!active.field.create(owner, box.left, box.top, box.right - box.left, box.bottom - box.top, textFieldId,
                                 standardFont(font10)))
            return;
        active.field.setText(values[r], true);
        active.row = r;
        session.deliverTo(static_cast<HWND>(active.field.handle));
    }

    Window& owner;
    PanelSession& session;
    const ItemDialogLayout& layout;
    const ItemCell* labels;
    ItemCell* values;
    const char* title;
    ActiveRow active;
    bool dragging = false;
};

}  // namespace

int32_t shortenToWidth(char* text, int32_t capacity, int32_t maxWidth, const char* suffix) {
    return shortenToWidth(text, capacity, maxWidth, suffix, textWidth);
}

void drawItemDialog(int32_t x, int32_t y, int32_t itemCount, const ItemCell* labels, const ItemCell* values,
                    const char* title) {
    if (itemCount < 0 || labels == nullptr || values == nullptr) return;
    // Drawn exactly at x, y; only runItemDialog moves the panel to fit the window.
    drawPanel({x, y, itemCount, widestLabel(labels, itemCount)}, labels, values, title);
}

int32_t runItemDialog(Window& owner, int32_t x, int32_t y, int32_t itemCount, const ItemCell* labels,
                      ItemCell* values, const char* title) {
    if (!owner.handle || itemCount < 0 || labels == nullptr || values == nullptr) return 0;
    // The session receives the dialog's font before widestLabel measures the labels, so this order
    // matters.
    PanelSession session(owner, standardFont(font10));
    ItemDialogLayout layout{x, y, itemCount, widestLabel(labels, itemCount)};
    const Rect panel = layout.panel();
    // The panel's right and bottom edges belong to it, hence the added 1. The position must be
    // settled before the run starts, since drawing and hit testing both use this layout.
    keepPanelInside(layout.x, layout.y, panel.right - panel.left + 1, panel.bottom - panel.top + 1,
                    session.clientWidth(), session.clientHeight());
    ItemDialogRun run(owner, session, layout, labels, values, title);
    run.draw();
    Outcome outcome = Outcome::goOn;
    PanelEvent event;
    while (outcome == Outcome::goOn) {
        // When the session has no further event to give, the dialog counts as cancelled.
        if (!session.next(event)) {
            outcome = Outcome::cancelled;
            break;
        }
        outcome = run.handle(event);
    }
    // Done after a cancel too: it removes the field and stores its text. The values are not
    // restored, so the return value alone tells whether they were confirmed, and a caller that
    // needs the old ones must keep a copy.
    run.finish();
    return outcome == Outcome::confirmed ? 1 : 0;
}
