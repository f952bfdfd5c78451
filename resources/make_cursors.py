#!/usr/bin/env python3
"""Draws the program's two cursors, 32 x 32 pixels, white shapes with a black
outline on a transparent ground:

- resources/rotate.cur (cursor 106): a curved arrow for rotating a picture, a
  three-quarter ring around (16, 16) open at the top, its
  upper-left end an arrowhead; hot spot (9, 16), on
  the ring's left side;
- resources/hand.cur (cursor 135): an open hand for moving a picture, four fingers
  and a thumb over a palm; hot spot (17, 16), in the middle of the hand.

Run from anywhere: python3 resources/make_cursors.py
"""
import math
import os
import struct

SIZE = 32


def rotate_shape(x, y):
    # Sample at the pixel's centre.
    px, py = x + 0.5, y + 0.5
    dx, dy = px - 16.0, py - 16.0
    distance = math.hypot(dx, dy)
    # Angle clockwise on screen from the right, 0 to 360.
    angle = math.degrees(math.atan2(dy, dx)) % 360.0
    # The ring runs clockwise from 315 degrees (upper right) through the bottom and
    # the left side up to 225 degrees (upper left), leaving a gap at the top.
    ring = 5.8 <= distance <= 8.4 and not (225.0 < angle < 315.0)
    # The arrowhead sits on the ring's upper-left end and points on clockwise.
    end = math.radians(225.0)
    ex, ey = 16.0 + 7.1 * math.cos(end), 16.0 + 7.1 * math.sin(end)
    tangent = (-math.sin(end), math.cos(end))
    normal = (math.cos(end), math.sin(end))
    tip = (ex + 5.0 * tangent[0], ey + 5.0 * tangent[1])
    outer = (ex + 4.5 * normal[0], ey + 4.5 * normal[1])
    inner = (ex - 4.5 * normal[0], ey - 4.5 * normal[1])
    head = in_triangle(px, py, tip, outer, inner)
    return ring or head


def in_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])
    d1, d2, d3 = side((px, py), a, b), side((px, py), b, c), side((px, py), c, a)
    negative = d1 < 0 or d2 < 0 or d3 < 0
    positive = d1 > 0 or d2 > 0 or d3 > 0
    return not (negative and positive)


def in_rounded_bar(px, py, left, top, right, bottom):
    """A vertical bar with round ends, its width right - left."""
    radius = (right - left) / 2.0
    cx = (left + right) / 2.0
    if top + radius <= py <= bottom - radius:
        return left <= px <= right
    end_y = top + radius if py < top + radius else bottom - radius
    return math.hypot(px - cx, py - end_y) <= radius


def hand_shape(x, y):
    px, py = x + 0.5, y + 0.5
    # Palm: a rounded block under the fingers.
    palm = in_rounded_bar(px, py, 10.0, 13.0, 25.0, 28.0) or (10.0 <= px <= 25.0 and 15.0 <= py <= 24.0)
    # Four fingers, a little apart, the middle ones longest.
    fingers = (in_rounded_bar(px, py, 10.0, 7.0, 13.0, 18.0) or
               in_rounded_bar(px, py, 14.0, 4.0, 17.0, 18.0) or
               in_rounded_bar(px, py, 18.0, 4.0, 21.0, 18.0) or
               in_rounded_bar(px, py, 22.0, 7.0, 25.0, 18.0))
    # Thumb: a slanted bar from the palm's left side outwards and up.
    ax, ay, bx, by = 11.0, 22.0, 5.0, 15.0
    t = max(0.0, min(1.0, ((px - ax) * (bx - ax) + (py - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
    thumb = math.hypot(px - (ax + t * (bx - ax)), py - (ay + t * (by - ay))) <= 1.8
    return palm or fingers or thumb


def rows(shape):
    """Shape pixels become white, the pixels around them black, the rest stays clear."""
    inside = [[shape(x, y) for x in range(SIZE)] for y in range(SIZE)]

    def near(x, y):
        return any(0 <= x + dx < SIZE and 0 <= y + dy < SIZE and inside[y + dy][x + dx]
                   for dx in (-1, 0, 1) for dy in (-1, 0, 1))

    return [["white" if inside[y][x] else "black" if near(x, y) else "clear" for x in range(SIZE)]
            for y in range(SIZE)]


def mask_bytes(pixels, bit_of):
    """One-bit rows, bottom row first, most significant bit leftmost."""
    out = bytearray()
    for row in reversed(pixels):
        for start in range(0, SIZE, 8):
            byte = 0
            for x in range(start, start + 8):
                byte = (byte << 1) | bit_of(row[x])
            out.append(byte)
    return bytes(out)


def cursor_file(pixels, hot_x, hot_y):
    # Colour (XOR) mask: 1 for white; AND mask: 1 where the screen shows through.
    colour = mask_bytes(pixels, lambda p: 1 if p == "white" else 0)
    transparent = mask_bytes(pixels, lambda p: 1 if p == "clear" else 0)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(colour) + len(transparent), 0, 0, 2, 0)
    palette = struct.pack("<8B", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + palette + colour + transparent
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hot_x, hot_y, len(image), 6 + 16)
    return directory + entry + image


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, shape, hot in (("rotate.cur", rotate_shape, (9, 16)), ("hand.cur", hand_shape, (17, 16))):
        pixels = rows(shape)
        assert pixels[hot[1]][hot[0]] != "clear", name + ": the hot spot must lie on the drawing"
        with open(os.path.join(here, name), "wb") as f:
            f.write(cursor_file(pixels, *hot))
        print(name)
        for row in pixels:
            print("".join({"white": "o", "black": "#", "clear": "."}[p] for p in row))


if __name__ == "__main__":
    main()
