#!/usr/bin/env python3
"""Draws the editor window's own bitmaps: the apply button (the word OK in a
rounded frame, 18 x 18), the previous- and next-picture arrows and the timeline
expand button (12 x 12), each with a pressed shade, and the 128 x 128 background
tile. Writes resources/editor_*.bmp (24 bits a pixel); resources/editor_bitmaps.rc
names them with their resource numbers.
Run from anywhere: python3 resources/make_editor_bitmaps.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

FACE = (0xD8, 0xD8, 0xD0)       # the editor's light grey
PRESSED = (0x98, 0x98, 0x90)    # the same shapes a shade darker when pressed
INK = (0x20, 0x20, 0x20)
PRESSED_INK = (0xF0, 0xF0, 0xF0)
BLUE = (0x20, 0x50, 0xA0)
BACKGROUND = (0xC8, 0xC8, 0xC0)  # the background tile's, so the corners do not show


def write_bmp(name, pixels):
    """pixels: rows top first, each a list of (r, g, b)."""
    height, width = len(pixels), len(pixels[0])
    row_bytes = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(row_bytes - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(header + info + data)


def canvas(size, colour):
    return [[colour] * size for _ in range(size)]


def inside_rounded(x, y, size, radius):
    lo, hi = radius, size - 1 - radius
    cx = min(max(x, lo), hi)
    cy = min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius + 0.5


# The word OK in a 5 x 7 pixel font.
LETTER_O = ["01110", "10001", "10001", "10001", "10001", "10001", "01110"]
LETTER_K = ["10001", "10010", "10100", "11000", "10100", "10010", "10001"]


def apply_button(face, ink):
    size = 18
    img = canvas(size, BACKGROUND)
    for y in range(size):
        for x in range(size):
            if inside_rounded(x, y, size, 4):
                img[y][x] = ink  # the frame
            if 1 <= x <= size - 2 and 1 <= y <= size - 2 and inside_rounded(x - 1, y - 1, size - 2, 3):
                img[y][x] = face
    for glyph, left in ((LETTER_O, 3), (LETTER_K, 10)):
        for row, bits in enumerate(glyph):
            for col, bit in enumerate(bits):
                if bit == "1":
                    img[5 + row][left + col] = ink
    return img


def small(face, ink, shape):
    size = 12
    img = canvas(size, face)
    for y in range(size):
        for x in range(size):
            if shape(x, y):
                img[y][x] = ink
    # A one-pixel border so the button reads as a button on the background.
    for i in range(size):
        for x, y in ((i, 0), (i, size - 1), (0, i), (size - 1, i)):
            img[y][x] = (0x70, 0x70, 0x70)
    return img


def up_arrow(x, y):
    return 2 <= y <= 9 and abs(x - 5.5) <= (y - 2) * 0.5 + 0.5 and (y <= 6 or 4 <= x <= 7)


def down_arrow(x, y):
    return up_arrow(x, 11 - y)


def right_triangle(x, y):
    return 3 <= x <= 8 and abs(y - 5.5) <= (8 - x) * 0.75 + 0.5


def down_triangle(x, y):
    return right_triangle(y, x)


def filled_square(x, y):
    return 3 <= x <= 8 and 3 <= y <= 8


def background():
    size = 128
    img = canvas(size, BACKGROUND)
    # A quiet woven texture: a faint diagonal lattice every 8 pixels.
    for y in range(size):
        for x in range(size):
            if (x + y) % 8 == 0 or (x - y) % 8 == 0:
                img[y][x] = (0xBC, 0xBC, 0xB4)
    return img


def main():
    write_bmp("editor_apply_up.bmp", apply_button(FACE, BLUE))
    write_bmp("editor_apply_down.bmp", apply_button(PRESSED, PRESSED_INK))
    write_bmp("editor_previous_up.bmp", small(FACE, INK, up_arrow))
    write_bmp("editor_previous_down.bmp", small(PRESSED, PRESSED_INK, up_arrow))
    write_bmp("editor_next_up.bmp", small(FACE, INK, down_arrow))
    write_bmp("editor_next_down.bmp", small(PRESSED, PRESSED_INK, down_arrow))
    write_bmp("editor_expand_up.bmp", small(FACE, INK, right_triangle))
    write_bmp("editor_expand_down.bmp", small(PRESSED, INK, filled_square))
    write_bmp("editor_expand_lit.bmp", small(FACE, BLUE, down_triangle))
    write_bmp("editor_background.bmp", background())


if __name__ == "__main__":
    main()
