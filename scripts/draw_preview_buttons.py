#!/usr/bin/env python3
"""Draws the preview toolbar's picture strip and writes it, gzip-compressed, as
resources/rcdata/PreviewButtons.gz (a 24-bit BMP of 25 pictures of 16 x 16 side by side).

The background is magenta: the image list takes each picture's lower-left pixel as its
transparent colour, so no picture may paint that pixel. Run it again after changing a picture:

    python3 scripts/draw_preview_buttons.py [--png preview.png]

The output is the same byte for byte on every run.
"""

import argparse
import gzip
import os
import struct
import zlib

SIZE = 16
BG = (255, 0, 255)

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
DARK = (64, 64, 64)
GREY = (150, 150, 150)
LIGHT = (215, 215, 215)
BLUE = (40, 90, 200)
DARKBLUE = (20, 50, 130)
SKY = (170, 205, 245)
GREEN = (30, 150, 60)
RED = (210, 35, 35)
YELLOW = (245, 205, 70)
OCHRE = (170, 125, 20)
PALE = (255, 235, 150)
PINK = (240, 150, 160)


class Cell:
    def __init__(self):
        self.px = [[BG] * SIZE for _ in range(SIZE)]

    def set(self, x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        """Filled rectangle, both corners included."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.set(x, y0, c)
            self.set(x, y1, c)
        for y in range(y0, y1 + 1):
            self.set(x0, y, c)
            self.set(x1, y, c)

    def box(self, x0, y0, x1, y1, inside, edge):
        self.fill(x0, y0, x1, y1, inside)
        self.frame(x0, y0, x1, y1, edge)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def polygon(self, pts, c):
        """Fills the pixels whose centres lie inside the polygon (edges included)."""
        for y in range(SIZE):
            for x in range(SIZE):
                if inside(pts, x, y):
                    self.set(x, y, c)

    def disc(self, cx, cy, r, fill, edge):
        for y in range(SIZE):
            for x in range(SIZE):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r - 0.5:
                    self.set(x, y, fill)
                elif d <= r + 0.5:
                    self.set(x, y, edge)


def inside(pts, x, y):
    # On an edge counts as inside, so thin triangles keep their tips.
    n = len(pts)
    for i in range(n):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
        cross = (bx - ax) * (y - ay) - (by - ay) * (x - ax)
        if abs(cross) < 1e-9 and min(ax, bx) <= x <= max(ax, bx) and min(ay, by) <= y <= max(ay, by):
            return True
    result = False
    j = n - 1
    for i in range(n):
        (xi, yi), (xj, yj) = pts[i], pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result
        j = i
    return result


# ---- Pieces shared by several pictures -------------------------------------------------------

def page(c, x0=3, y0=1, x1=12, y1=14, lines=True, behind=BG):
    c.box(x0, y0, x1, y1, WHITE, DARK)
    # Folded corner.
    c.fill(x1 - 2, y0, x1, y0 + 2, behind)
    c.line(x1 - 3, y0, x1, y0 + 3, DARK)
    c.line(x1 - 3, y0, x1 - 3, y0 + 3, DARK)
    c.line(x1 - 3, y0 + 3, x1, y0 + 3, DARK)
    c.set(x1 - 2, y0 + 1, LIGHT)
    c.set(x1 - 2, y0 + 2, LIGHT)
    c.set(x1 - 1, y0 + 2, LIGHT)
    if lines:
        for y in range(y0 + 5, y1 - 1, 2):
            c.line(x0 + 2, y, x1 - 2, y, GREY)


def lens(c, cx=6, cy=6, r=4.5):
    c.line(cx + 3, cy + 3, 14, 14, OCHRE)
    c.line(cx + 4, cy + 3, 14, 13, OCHRE)
    c.line(cx + 3, cy + 4, 13, 14, OCHRE)
    c.disc(cx, cy, r, SKY, DARK)


def plus(c, cx, cy, arm, color, thick=1):
    for t in range(thick):
        c.line(cx - arm, cy + t, cx + arm, cy + t, color)
        c.line(cx + t, cy - arm, cx + t, cy + arm, color)


def minus(c, cx, cy, arm, color, thick=1):
    for t in range(thick):
        c.line(cx - arm, cy + t, cx + arm, cy + t, color)


def arrow_left(c, tip, base, color):
    c.polygon([(tip, 7.5), (base, 2.5), (base, 12.5)], color)


def arrow_right(c, tip, base, color):
    c.polygon([(tip, 7.5), (base, 2.5), (base, 12.5)], color)


def cross(c, x0, y0, x1, y1, color):
    for d in (0, 1):
        c.line(x0 + d, y0, x1, y1 - d, color)
        c.line(x0, y0 + d, x1 - d, y1, color)
        c.line(x1 - d, y0, x0, y1 - d, color)
        c.line(x1, y0 + d, x0 + d, y1, color)


# ---- The pictures, in list order -------------------------------------------------------------

def open_folder(c):
    c.box(1, 3, 6, 5, YELLOW, OCHRE)
    c.box(1, 4, 13, 13, YELLOW, OCHRE)
    c.polygon([(4, 7), (15, 7), (13, 13), (1, 13)], PALE)
    c.line(4, 7, 15, 7, OCHRE)
    c.line(15, 7, 13, 13, OCHRE)
    c.line(1, 13, 13, 13, OCHRE)
    c.line(4, 7, 1, 13, OCHRE)


def save_disk(c):
    c.box(1, 1, 14, 14, BLUE, DARKBLUE)
    c.box(4, 1, 11, 5, LIGHT, DARKBLUE)
    c.fill(9, 2, 10, 4, DARKBLUE)
    c.box(3, 8, 12, 14, WHITE, DARKBLUE)
    c.line(5, 10, 10, 10, GREY)
    c.line(5, 12, 10, 12, GREY)


def printer(c):
    c.box(4, 1, 11, 6, WHITE, DARK)
    c.box(1, 6, 14, 11, GREY, DARK)
    c.line(2, 7, 13, 7, LIGHT)
    c.set(12, 9, GREEN)
    c.box(4, 10, 11, 14, WHITE, DARK)
    c.line(6, 12, 9, 12, GREY)


def export(c):
    page(c, 1, 1, 10, 14)
    c.fill(6, 7, 10, 8, GREEN)
    c.polygon([(10, 3.5), (15, 7.5), (10, 11.5)], GREEN)


def find(c):
    lens(c)


def thumbnails(c):
    for x0, y0 in ((1, 1), (9, 1), (1, 9), (9, 9)):
        c.box(x0, y0, x0 + 5, y0 + 5, WHITE, DARK)
        c.line(x0 + 2, y0 + 2, x0 + 3, y0 + 2, BLUE)
        c.line(x0 + 2, y0 + 3, x0 + 3, y0 + 3, GREY)


def whole_page(c):
    c.box(1, 1, 14, 14, SKY, DARKBLUE)
    page(c, 4, 3, 11, 12, behind=SKY)


def page_settings(c):
    page(c, 1, 1, 11, 14, lines=False)
    for x in range(3, 10, 2):
        c.set(x, 4, BLUE)
        c.set(x, 12, BLUE)
    for y in range(4, 13, 2):
        c.set(3, y, BLUE)
        c.set(9, y, BLUE)
    # A ruler down the right.
    c.box(12, 3, 15, 14, PALE, OCHRE)
    for y in range(5, 14, 2):
        c.line(12, y, 13, y, OCHRE)


def first(c):
    c.fill(3, 3, 4, 12, BLUE)
    arrow_left(c, 5, 12, BLUE)


def prior(c):
    arrow_left(c, 4, 11, BLUE)


def next_(c):
    arrow_right(c, 11, 4, BLUE)


def last(c):
    arrow_right(c, 10, 3, BLUE)
    c.fill(11, 3, 12, 12, BLUE)


def outline(c):
    c.line(3, 4, 3, 13, DARK)
    c.box(1, 1, 6, 4, YELLOW, OCHRE)
    for y in (7, 12):
        c.line(4, y, 6, y, DARK)
        c.box(7, y - 2, 14, y + 1, WHITE, DARK)
        c.line(9, y - 1, 12, y - 1, GREY)


def collapse_all(c):
    c.box(2, 2, 13, 13, WHITE, DARK)
    minus(c, 7, 7, 3, BLACK, 2)


def expand_all(c):
    c.box(2, 2, 13, 13, WHITE, DARK)
    for t in (0, 1):
        c.line(4, 7 + t, 11, 7 + t, BLACK)
        c.line(7 + t, 4, 7 + t, 11, BLACK)


def zoom_in(c):
    lens(c)
    plus(c, 6, 6, 2, DARKBLUE)


def zoom_out(c):
    lens(c)
    minus(c, 6, 6, 2, DARKBLUE)


def page_width(c):
    c.box(1, 2, 14, 13, WHITE, DARK)
    c.line(3, 7, 12, 7, BLUE)
    c.line(3, 8, 12, 8, BLUE)
    c.polygon([(2, 7.5), (5, 4.5), (5, 10.5)], BLUE)
    c.polygon([(13, 7.5), (10, 4.5), (10, 10.5)], BLUE)


def new_page(c):
    page(c, 1, 1, 10, 14)
    c.disc(11.5, 11.5, 3.5, GREEN, GREEN)
    plus(c, 11, 11, 2, WHITE, 2)


def delete_page(c):
    page(c, 1, 1, 10, 14)
    cross(c, 9, 9, 14, 14, RED)


def close(c):
    cross(c, 3, 3, 12, 12, RED)


def edit(c):
    page(c, 1, 1, 10, 14)
    # A pencil lying from the lower left to the upper right.
    c.polygon([(5, 12), (12, 5), (14, 7), (7, 14)], YELLOW)
    c.line(5, 12, 12, 5, OCHRE)
    c.line(7, 14, 14, 7, OCHRE)
    c.polygon([(12, 5), (13, 4), (15, 6), (14, 7)], PINK)
    c.polygon([(3, 15), (5, 12), (7, 14)], PALE)
    c.set(3, 14, DARK)
    c.set(4, 14, DARK)


def full_screen(c):
    c.box(2, 2, 13, 13, SKY, DARKBLUE)
    for (x, y, dx, dy) in ((1, 1, 1, 1), (14, 1, -1, 1), (1, 14, 1, -1), (14, 14, -1, -1)):
        for i in range(4):
            c.set(x + dx * i, y, BLACK)
            c.set(x, y + dy * i, BLACK)
        c.line(x, y, x + 3 * dx, y + 3 * dy, BLACK)


def email(c):
    c.box(1, 3, 14, 12, WHITE, DARK)
    c.line(1, 3, 7, 8, DARK)
    c.line(8, 8, 14, 3, DARK)
    c.line(1, 12, 6, 8, GREY)
    c.line(9, 8, 14, 12, GREY)


LETTERS = {
    'P': ["111", "101", "111", "100", "100"],
    'D': ["110", "101", "101", "101", "110"],
    'F': ["111", "100", "110", "100", "100"],
}


def pdf(c):
    page(c, 2, 1, 13, 14, lines=False)
    c.fill(1, 7, 14, 13, RED)
    x = 3
    for ch in "PDF":
        for row, bits in enumerate(LETTERS[ch]):
            for col, bit in enumerate(bits):
                if bit == '1':
                    c.set(x + col, 8 + row, WHITE)
        x += 4


PICTURES = [
    open_folder, save_disk, printer, export, find, thumbnails, whole_page, page_settings,
    first, prior, next_, last, outline, collapse_all, expand_all, zoom_in, zoom_out, page_width,
    new_page, delete_page, close, edit, full_screen, email, pdf,
]


def strip():
    cells = []
    for draw in PICTURES:
        c = Cell()
        draw(c)
        if c.px[SIZE - 1][0] != BG:
            raise SystemExit(draw.__name__ + " paints the lower-left pixel")
        cells.append(c)
    width = SIZE * len(cells)
    rows = []
    for y in range(SIZE):
        row = []
        for c in cells:
            row.extend(c.px[y])
        rows.append(row)
    return width, rows


def bmp_bytes(width, rows):
    stride = (width * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        data += line
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, width, len(rows), 1, 24, 0, len(data), 3780, 3780, 0, 0)
    return header + info + bytes(data)


def png_bytes(width, rows, scale):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    raw = bytearray()
    for row in rows:
        for _ in range(scale):
            raw.append(0)
            for px in row:
                raw += bytes(px) * scale
    ihdr = struct.pack('>IIBBBBB', width * scale, len(rows) * scale, 8, 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--png', help='also write an enlarged PNG to look at')
    args = parser.parse_args()
    width, rows = strip()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, 'resources', 'rcdata', 'PreviewButtons.gz')
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, 'wb') as f:
        f.write(gzip.compress(bmp_bytes(width, rows), compresslevel=9, mtime=0))
    if args.png:
        with open(args.png, 'wb') as f:
            f.write(png_bytes(width, rows, 4))


if __name__ == '__main__':
    main()
