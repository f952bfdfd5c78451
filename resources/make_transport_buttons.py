#!/usr/bin/env python3
"""Draws the stage's transport buttons: a symbol on a black disc, 18 x 18 pixels,
16 colours, the corners outside the disc in the stage's light grey so that the disc
stands out on the control strip.

  102 stop, white square        109 pressed, grey      110 lit, red
  105 play backward, white      106 pressed, grey      107 lit, green
  108 play forward, white       103 pressed, grey      104 lit, green
  111 add key, white key

Writes resources/transport_NNN.bmp and resources/transport_buttons.rc.
Run from anywhere: python3 resources/make_transport_buttons.py
"""
import math
import os
import struct

SIZE = 18
# The system's 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, LIGHT_GREY, GREY, RED, GREEN, WHITE = 0, 7, 8, 9, 10, 15
CENTRE = 9.0  # pixel centres run 0.5 .. 17.5
DISC_RADIUS = 8.6


def square(x, y):
    return 5.0 <= x <= 13.0 and 5.0 <= y <= 13.0


def triangle_right(x, y):
    # Apex at the right, base at the left, centred on the disc.
    if not 6.0 <= x <= 14.5:
        return False
    half = (14.5 - x) * 0.5 + 0.3
    return abs(y - CENTRE) <= half


def triangle_left(x, y):
    return triangle_right(SIZE - x, y)


def key(x, y):
    bow = 1.4 <= math.hypot(x - 5.5, y - CENTRE) <= 3.3
    shaft = 8.0 <= x <= 15.0 and 8.0 <= y <= 10.0
    teeth = (11.0 <= x <= 12.0 or 14.0 <= x <= 15.0) and 10.0 <= y <= 12.5
    return bow or shaft or teeth


BUTTONS = {
    102: (square, WHITE), 109: (square, GREY), 110: (square, RED),
    105: (triangle_left, WHITE), 106: (triangle_left, GREY), 107: (triangle_left, GREEN),
    108: (triangle_right, WHITE), 103: (triangle_right, GREY), 104: (triangle_right, GREEN),
    111: (key, WHITE),
}


def pixels(symbol, colour):
    rows = []
    for line in range(SIZE):
        row = []
        for column in range(SIZE):
            x, y = column + 0.5, line + 0.5
            if math.hypot(x - CENTRE, y - CENTRE) > DISC_RADIUS:
                row.append(LIGHT_GREY)
            elif symbol(x, y):
                row.append(colour)
            else:
                row.append(BLACK)
        rows.append(row)
    return rows


def bitmap_file(rows):
    row_bytes = (SIZE * 4 + 31) // 32 * 4
    data = b""
    for row in reversed(rows):  # bottom line first
        packed = bytes((row[i] << 4) | (row[i + 1] if i + 1 < SIZE else 0) for i in range(0, SIZE, 2))
        data += packed + b"\0" * (row_bytes - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 4, 0, len(data), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    return header + info + palette + data


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = ["// The stage's transport buttons, drawn by make_transport_buttons.py."]
    for resource_id in sorted(BUTTONS):
        symbol, colour = BUTTONS[resource_id]
        name = "transport_%d.bmp" % resource_id
        with open(os.path.join(here, name), "wb") as out:
            out.write(bitmap_file(pixels(symbol, colour)))
        lines.append('%d BITMAP "%s"' % (resource_id, name))
    with open(os.path.join(here, "transport_buttons.rc"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
