#!/usr/bin/env python3
"""Draws the quick-search bar's images into data/: qstb.bmp and qstb_h.bmp
(Search, Highlight and Find as 20x20 buttons side by side, magenta where
transparent; the hot strip brighter) and qseg.ico (16x16, the engine icon)."""
import math
import os
import struct

MAGENTA = (255, 0, 255)


def blank(w, h, colour=MAGENTA):
    return [[colour for _ in range(w)] for _ in range(h)]


def disc(img, cx, cy, r, colour, inner=None, ir=0.0):
    for y in range(len(img)):
        for x in range(len(img[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= r:
                img[y][x] = colour
                if inner is not None and d <= ir:
                    img[y][x] = inner


def line(img, x0, y0, x1, y1, width, colour):
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 4) + 1
    for i in range(steps + 1):
        t = i / steps
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        disc(img, x, y, width / 2, colour)


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = colour


def magnifier(img, ox, frame, glass):
    disc(img, ox + 8, 8, 6, frame, glass, 4)
    line(img, ox + 12.5, 12.5, ox + 17.5, 17.5, 3, frame)


def strip(hot):
    img = blank(60, 20)
    frame = (30, 60, 140) if not hot else (20, 90, 220)
    glass = (200, 225, 255) if not hot else (235, 245, 255)
    magnifier(img, 0, frame, glass)
    # Highlight: a marker stroke over a line of text.
    mark = (255, 230, 0) if not hot else (255, 245, 90)
    rect(img, 22, 7, 38, 13, mark)
    for x in range(23, 37, 3):
        rect(img, x, 9, x + 2, 11, (40, 40, 40))
    line(img, 31, 15, 37, 4, 3, (120, 80, 20) if not hot else (170, 120, 40))
    # Find: a page with lines and a small magnifier.
    rect(img, 42, 2, 54, 18, (250, 250, 250))
    for y in (5, 8, 11, 14):
        rect(img, 44, y, 52, y + 1, (120, 120, 120))
    disc(img, 53, 12, 4, frame, glass, 2.5)
    line(img, 55.5, 14.5, 58.5, 17.5, 2, frame)
    return img


def bmp24(img):
    h, w = len(img), len(img[0])
    row = (w * 3 + 3) & ~3
    data = b""
    for y in range(h - 1, -1, -1):
        r = b"".join(bytes((b, g, rr)) for (rr, g, b) in img[y])
        data += r + b"\0" * (row - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def ico(img):
    h, w = len(img), len(img[0])
    pixels = b""
    for y in range(h - 1, -1, -1):
        for (r, g, b) in img[y]:
            alpha = 0 if (r, g, b) == MAGENTA else 255
            pixels += bytes((b, g, r, alpha))
    mask_row = ((w + 31) // 32) * 4
    mask = b""
    for y in range(h - 1, -1, -1):
        bits = 0
        row = bytearray(mask_row)
        for x in range(w):
            if img[y][x] == MAGENTA:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(row)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    head = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 6 + 16)
    return head + entry + image


def engine_icon():
    img = blank(16, 16)
    # A globe behind a magnifier.
    disc(img, 7, 7, 6.5, (40, 110, 200), (120, 190, 250), 5.5)
    for y in range(16):
        for x in range(16):
            if img[y][x] == (120, 190, 250) and (abs(x - 7) == 0 or abs(y - 7) == 0):
                img[y][x] = (40, 110, 200)
    line(img, 11.5, 11.5, 14.5, 14.5, 2.5, (60, 60, 60))
    return img


def main():
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    with open(os.path.join(data, "qstb.bmp"), "wb") as f:
        f.write(bmp24(strip(False)))
    with open(os.path.join(data, "qstb_h.bmp"), "wb") as f:
        f.write(bmp24(strip(True)))
    with open(os.path.join(data, "qseg.ico"), "wb") as f:
        f.write(ico(engine_icon()))


if __name__ == "__main__":
    main()
