#!/usr/bin/env python3
"""Draws Corvane's own skin, data/skins/defskin/: a twelve-bitmap frame with
round outer corners cut out in magenta, a blue caption bar, four-state caption
buttons, band and explorer backgrounds, and its skin.ini. Python's standard
library only; the output is the same byte for byte on every run.

    scripts/make_defskin.py            writes data/skins/defskin/
    scripts/make_defskin.py --check    exits 1 when the committed files differ
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)
BORDER = (20, 50, 90)
CAPTION_TOP = (74, 126, 184)
CAPTION_BOTTOM = (31, 78, 140)
EDGE = (31, 78, 140)
EDGE_INNER = (58, 104, 160)
TOP = 29       # caption height: the top border
SIDE = 5       # left, right and bottom borders
RADIUS = 7     # outer corner radius of the top corners
SMALL = 3      # outer corner radius of the bottom corners
CELL = (21, 17)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def bmp(pixels):
    """24-bit BMP bytes of rows of (r, g, b), top row first."""
    height = len(pixels)
    width = len(pixels[0])
    stride = (width * 3 + 3) & ~3
    body = b''
    for row in reversed(pixels):
        line = b''.join(bytes((b, g, r)) for (r, g, b) in row)
        body += line + b'\0' * (stride - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return header + info + body


def caption_colour(y):
    if y == 0:
        return BORDER
    return lerp(CAPTION_TOP, CAPTION_BOTTOM, y / (TOP - 1))


def side_colour(x):
    """Colour of column x of the left border (0 is the outer edge)."""
    return BORDER if x == 0 else (EDGE if x < SIDE - 1 else EDGE_INNER)


def outside_corner(x, y, radius):
    """Whether pixel (x, y) lies outside a round corner at the top-left."""
    if x >= radius or y >= radius:
        return False
    dx = radius - x - 0.5
    dy = radius - y - 0.5
    return dx * dx + dy * dy > radius * radius


def mirror(pixels):
    return [list(reversed(row)) for row in pixels]


def flip(pixels):
    return list(reversed(pixels))


def top_left():
    width = 12
    rows = []
    for y in range(TOP):
        row = []
        for x in range(width):
            if outside_corner(x, y, RADIUS):
                row.append(MAGENTA)
            elif x == 0:
                row.append(BORDER)
            else:
                row.append(caption_colour(y))
        rows.append(row)
    return rows


def top():
    return [[caption_colour(y)] * 8 for y in range(TOP)]


def left(height):
    return [[side_colour(x) for x in range(SIDE)] for _ in range(height)]


def bottom():
    return [[side_colour(SIDE - 1 - y)] * 8 for y in range(SIDE)]


def bottom_left():
    rows = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            if outside_corner(x, SIDE - 1 - y, SMALL):
                row.append(MAGENTA)
            else:
                row.append(side_colour(min(x, SIDE - 1 - y)))
        rows.append(row)
    return rows


BUTTON_STATES = [
    ((70, 120, 180), (255, 255, 255)),   # normal
    ((100, 152, 212), (255, 255, 255)),  # hover
    ((36, 72, 122), (220, 230, 245)),    # pressed
    ((112, 128, 146), (170, 180, 192)),  # disabled
]
CLOSE_HOVER = (196, 58, 58)


def glyph(kind, x, y):
    """Whether pixel (x, y) of a 21x17 cell belongs to the button's glyph."""
    if kind == 'min':
        return 6 <= x <= 14 and 11 <= y <= 12
    if kind == 'max':
        inside = 6 <= x <= 14 and 4 <= y <= 12
        return inside and (x in (6, 14) or y in (4, 5, 12))
    if kind == 'restore':
        back = 8 <= x <= 15 and 3 <= y <= 9 and (x in (8, 15) or y in (3, 4, 9))
        front = 5 <= x <= 12 and 6 <= y <= 13 and (x in (5, 12) or y in (6, 7, 13))
        inner_front = 6 <= x <= 11 and 8 <= y <= 12
        return front or (back and not inner_front)
    if kind == 'close':
        u = x - 6
        v = y - 4
        return 0 <= u <= 8 and 0 <= v <= 8 and (abs(u - v) <= 0 or abs(u + v - 8) <= 0 or
                                                 abs(u - v) == 1 or abs(u + v - 8) == 1)
    return False


def button(kind):
    width, height = CELL
    rows = [[None] * (width * 4) for _ in range(height)]
    for state, (face, ink) in enumerate(BUTTON_STATES):
        if kind == 'close' and state == 1:
            face = CLOSE_HOVER
        for y in range(height):
            for x in range(width):
                corner = (x in (0, width - 1)) and (y in (0, height - 1))
                if corner:
                    colour = MAGENTA
                elif x in (0, width - 1) or y in (0, height - 1):
                    colour = BORDER
                elif glyph(kind, x, y):
                    colour = ink
                else:
                    colour = lerp(face, lerp(face, (255, 255, 255), 0.25), 1 - y / height)
                rows[y][state * width + x] = colour
    return rows


def system_icon():
    rows = []
    for y in range(16):
        row = []
        for x in range(16 * 4):
            cx = x % 16
            ring = (cx - 7.5) ** 2 + (y - 7.5) ** 2
            row.append((255, 255, 255) if ring < 20 else (MAGENTA if ring > 56 else (74, 126, 184)))
        rows.append(row)
    return rows


def gradient(width, height, top_colour, bottom_colour):
    return [[lerp(top_colour, bottom_colour, y / max(1, height - 1))] * width
            for y in range(height)]


SKIN_INI = (
    "[General]\r\n"
    "MenuBackColor=246,248,251\r\n"
    "MenuIconBackColor=225,232,242\r\n"
    "MenuSelBackColor=58,110,165\r\n"
    "MenuTextColor=20,20,20\r\n"
    "MenuSelTextColor=255,255,255\r\n"
    "StatusBarBackColor=225,232,242\r\n"
    "TabSelTextColor=0,0,187\r\n"
    "TabTextColor=48,48,48\r\n"
    "SystemIcon=1\r\n"
    "CapRect=24,4,-80,26\r\n"
    "CapAlign=36\r\n"
    "CapTextColor=255,255,255\r\n"
    "author=Corvane\r\n"
)


def files():
    tl = top_left()
    bl = bottom_left()
    end = left(6)
    out = {
        'topleft.bmp': tl,
        'topright.bmp': mirror(tl),
        'top.bmp': top(),
        'left.bmp': left(8),
        'right.bmp': mirror(left(8)),
        'bottom.bmp': bottom(),
        'bottomleft.bmp': bl,
        'bottomright.bmp': mirror(bl),
        'lefttop.bmp': end,
        'leftbottom.bmp': end,
        'righttop.bmp': mirror(end),
        'rightbottom.bmp': mirror(end),
        'min.bmp': button('min'),
        'max.bmp': button('max'),
        'restore.bmp': button('restore'),
        'close.bmp': button('close'),
        'sys.bmp': system_icon(),
        'barback.bmp': gradient(8, 32, (240, 244, 250), (214, 224, 238)),
        'expbarback.bmp': gradient(8, 8, (228, 235, 244), (228, 235, 244)),
    }
    result = {name: bmp(pixels) for name, pixels in out.items()}
    result['skin.ini'] = SKIN_INI.encode('ascii')
    return result


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'data', 'skins',
                        'defskin')
    wanted = files()
    if '--check' in sys.argv[1:]:
        present = sorted(os.listdir(root)) if os.path.isdir(root) else []
        if present != sorted(wanted):
            print('defskin holds %s, the script makes %s' % (present, sorted(wanted)))
            return 1
        for name, data in wanted.items():
            with open(os.path.join(root, name), 'rb') as f:
                if f.read() != data:
                    print('%s differs from what the script makes' % name)
                    return 1
        return 0
    os.makedirs(root, exist_ok=True)
    for name, data in wanted.items():
        with open(os.path.join(root, name), 'wb') as f:
            f.write(data)
    return 0


sys.exit(main())
