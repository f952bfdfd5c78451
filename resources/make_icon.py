#!/usr/bin/env python3
"""Draws the plug-in's icon (a wheel rolling over a film strip) and writes
trundlewick.ico beside this script: one 32 x 32 picture, 32 bits with alpha."""
import math
import os
import struct

SIZE = 32


def pixel(x, y):
    """Blue, green, red, alpha of one pixel; y = 0 is the top line."""
    # film strip along the bottom with sprocket holes
    if 22 <= y <= 29:
        if y in (23, 28) and x % 4 in (1, 2):
            return (230, 230, 230, 255)
        return (40, 40, 40, 255)
    # the wheel: rim, hub and six spokes
    cx, cy, r = 15.5, 11.5, 10.5
    d = math.hypot(x - cx, y - cy)
    if d <= r:
        if d >= r - 2.2:
            return (30, 110, 220, 255)
        if d <= 2.5:
            return (30, 110, 220, 255)
        angle = math.atan2(y - cy, x - cx)
        spoke = min(abs(((angle - k * math.pi / 3) + math.pi) % (2 * math.pi) - math.pi) for k in range(6))
        if spoke * d < 1.0:
            return (60, 160, 250, 255)
        return (255, 245, 225, 255)
    return (0, 0, 0, 0)


def main():
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom line first
        rows.append(b"".join(bytes(pixel(x, y)) for x in range(SIZE)))
    xor = b"".join(rows)
    and_mask = b"\x00" * (SIZE * 4)  # 32 bits of mask per row, all opaque (alpha decides)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = header + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "trundlewick.ico")
    with open(path, "wb") as f:
        f.write(directory + image)


if __name__ == "__main__":
    main()
