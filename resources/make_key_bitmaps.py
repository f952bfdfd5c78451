#!/usr/bin/env python3
"""Draws the timeline's key marks, 12 x 12 pixels each: a white key mark (a diamond,
the sign of a key in time) on a round disc, the disc's corners filled with the colour
of the row the mark stands on, so that the disc shows as a circle on its row.

Six bitmaps, one per key state and row colour:

| id  | state    | disc  | row    |
|-----|----------|-------|--------|
| 120 | normal   | black | cyan   |
| 129 | normal   | black | yellow |
| 143 | selected | red   | cyan   |
| 128 | selected | red   | yellow |
| 150 | locked   | grey  | cyan   |
| 148 | locked   | grey  | yellow |

Writes resources/key_<state>_<row>.bmp (24 bits a pixel). Run from anywhere:
python3 resources/make_key_bitmaps.py
"""
import os
import struct

SIZE = 12
ROWS = {"cyan": (0, 255, 255), "yellow": (255, 255, 0)}
DISCS = {"normal": (0, 0, 0), "selected": (255, 0, 0), "locked": (128, 128, 128)}
WHITE = (255, 255, 255)


def pixel(x, y, disc, row):
    # Sampled at the pixel's centre; the disc fills the square, the diamond its middle.
    dx, dy = x + 0.5 - SIZE / 2.0, y + 0.5 - SIZE / 2.0
    if dx * dx + dy * dy > (SIZE / 2.0) ** 2:
        return row
    if abs(dx) + abs(dy) <= 3.6:
        return WHITE
    return disc


def bitmap_file(disc, row):
    stride = (SIZE * 3 + 3) // 4 * 4
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom line first
        line = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y, disc, row) for x in range(SIZE)))
        rows.append(line + b"\0" * (stride - len(line)))
    pixels = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for state, disc in DISCS.items():
        for name, row in ROWS.items():
            with open(os.path.join(here, "key_%s_%s.bmp" % (state, name)), "wb") as out:
                out.write(bitmap_file(disc, row))


if __name__ == "__main__":
    main()
