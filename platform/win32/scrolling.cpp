// The scroll bars of a Window: ranges, positions and the requests of WM_HSCROLL and
// WM_VSCROLL. The system keeps every position within its bar's range.
#include "platform/win32/window.h"

namespace {

// Scroll requests in the low 16 bits of wParam; every other request is ignored.
enum : int32_t { lineBack = 0, lineOn = 1, pageBack = 2, pageOn = 3, thumbDragged = 5 };

int32_t scrollPos(HWND handle, int bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (handle == nullptr || !GetScrollInfo(handle, bar, &info)) return 0;
    return info.nPos;
}

int32_t trackPos(HWND handle, int bar) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_TRACKPOS;
    if (!GetScrollInfo(handle, bar, &info)) return scrollPos(handle, bar);
    return info.nTrackPos;
}

void setRange(HWND handle, int bar, int32_t maximum, int32_t page, bool redraw) {
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPage = static_cast<UINT>(page);
    info.nPos = 0;
    SetScrollInfo(handle, bar, &info, redraw);
}

}  // namespace

void Window::setScrollRanges(int32_t horizontalMax, int32_t verticalMax, int32_t horizontalPage,
                             int32_t verticalPage, bool redraw) {
    if (handle == nullptr) return;
    setRange(handle, SB_HORZ, horizontalMax, horizontalPage, redraw);
    setRange(handle, SB_VERT, verticalMax, verticalPage, redraw);
}

void Window::handleScrollEvent(int32_t code, uint32_t wParam, int32_t lineStep) {
    if (handle == nullptr || (code != WM_HSCROLL && code != WM_VSCROLL)) return;
    const int bar = code == WM_HSCROLL ? SB_HORZ : SB_VERT;
    Rect client;
    getClientRect(client);
    const int32_t pageStep = bar == SB_HORZ ? rectWidth(client, false) : rectHeight(client, false);
    const int32_t position = scrollPos(handle, bar);
    int32_t moved;
    switch (static_cast<int32_t>(LOWORD(wParam))) {
        case lineBack: moved = position - lineStep; break;
        case lineOn: moved = position + lineStep; break;
        case pageBack: moved = position - pageStep; break;
        case pageOn: moved = position + pageStep; break;
        case thumbDragged: moved = trackPos(handle, bar); break;
        default: return;  // thumb released, end of scrolling and the rest
    }
    SetScrollPos(handle, bar, moved, TRUE);
    // Redrawn at once, not left to the system's paint cycle.
    paint();
}

void Window::showScrollBars(bool horizontal, bool vertical) {
    if (handle == nullptr) return;
    ShowScrollBar(handle, SB_HORZ, horizontal);
    ShowScrollBar(handle, SB_VERT, vertical);
}

void Window::setHorizontalScrollPos(int32_t position, bool redraw) {
    if (handle != nullptr) SetScrollPos(handle, SB_HORZ, position, redraw);
}

int32_t Window::horizontalScrollPos() const { return scrollPos(handle, SB_HORZ); }

int32_t Window::verticalScrollPos() const { return scrollPos(handle, SB_VERT); }
