#!/usr/bin/env python3
"""Writes data/sgp.ico, the icon of a site group in the Groups menu and of
.sgp files: three page windows stacked behind each other, each with a blue
title bar. 16x16 and 32x32, 32-bit with alpha. The result is committed; run
this only to make it again."""
import os
import struct

FRAME = (0x1F, 0x4E, 0x8C, 0xFF)   # dark blue border and title bar (RGBA)
TITLE = (0x4A, 0x86, 0xD4, 0xFF)   # lighter title bar of the windows behind
PAGE = (0xFF, 0xFF, 0xFF, 0xFF)
BACK = (0xDC, 0xE6, 0xF2, 0xFF)    # page colour of the windows behind
LINE = (0x9A, 0xA8, 0xB8, 0xFF)    # text lines on the front page


def draw(size):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 16.0

    def rect(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = colour

    def window(x0, y0, x1, y1, page, title):
        rect(x0, y0, x1, y1, FRAME)
        rect(x0 + 1 / s, y0 + 1 / s, x1 - 1 / s, y0 + 3, title)
        rect(x0 + 1 / s, y0 + 3, x1 - 1 / s, y1 - 1 / s, page)

    window(6, 0, 16, 9, BACK, TITLE)
    window(3, 3, 13, 12, BACK, TITLE)
    window(0, 6, 10, 16, PAGE, FRAME)
    for y in (10, 12, 14):
        rect(2, y, 8, y + max(1, s) / s, LINE)
    return px


def bitmap(px):
    size = len(px)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = b''.join(bytes((b, g, r, a)) for row in reversed(px) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    return header + rows + b'\0' * (mask_row * size)


def main():
    images = [bitmap(draw(n)) for n in (16, 32)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for n, data in zip((16, 32), images):
        out += struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(images)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'sgp.ico')
    with open(path, 'wb') as f:
        f.write(out)


main()
