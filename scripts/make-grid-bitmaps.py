#!/usr/bin/env python3
"""Draws the grid's small bitmaps (check boxes, radio buttons, node glyphs, the filter and close
glyphs) into resources/bitmap as 24-bit BMP files. Magenta is the key colour: every corner pixel
is magenta so keyed and transparent drawing leave the cell's background there."""
import math
import os
import struct
import sys

KEY = (255, 0, 255)


def bmp(path, pixels):
    h = len(pixels)
    w = len(pixels[0])
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for (r, g, b) in pixels[y]:
            line += bytes((b, g, r))
        line += b"\0" * (row - w * 3)
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def canvas(w, h):
    return [[KEY for _ in range(w)] for _ in range(h)]


def rect(p, x0, y0, x1, y1, c, fill=None):
    for y in range(y0, y1):
        for x in range(x0, x1):
            edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
            if edge:
                p[y][x] = c
            elif fill:
                p[y][x] = fill


def tick(p, x0, y0, size, c):
    pts = [(0.2, 0.5), (0.42, 0.75), (0.8, 0.25)]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        for t in range(40):
            x = x0 + size * (ax + (bx - ax) * t / 39)
            y = y0 + size * (ay + (by - ay) * t / 39)
            for dx in (0, 1):
                xi, yi = int(x) + dx, int(y)
                if 0 <= yi < len(p) and 0 <= xi < len(p[0]):
                    p[yi][xi] = c


def check(size, checked, enabled):
    p = canvas(size, size)
    frame = (28, 81, 128) if enabled else (160, 160, 160)
    fill = (255, 255, 255) if enabled else (235, 235, 235)
    m = 1 if size == 16 else 3
    rect(p, m, m, size - m, size - m, frame, fill)
    if checked:
        tick(p, m + 1, m + 1, size - 2 * m - 2, (33, 161, 33) if enabled else (150, 150, 150))
    return p


def radio(size, on, enabled):
    p = canvas(size, size)
    c = (size - 1) / 2
    frame = (28, 81, 128) if enabled else (160, 160, 160)
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c)
            if d <= 6.5:
                p[y][x] = (255, 255, 255) if enabled else (235, 235, 235)
            if 5.6 <= d <= 6.6:
                p[y][x] = frame
            if on and d <= 2.6:
                p[y][x] = (33, 161, 33) if enabled else (150, 150, 150)
    return p


def node(size, contracted, leaf=False):
    p = canvas(size, size)
    m = 0 if size == 9 else 3
    rect(p, m, m, size - m, size - m, (128, 128, 128), (255, 255, 255))
    mid = size // 2
    for x in range(m + 2, size - m - 2):
        p[mid][x] = (0, 0, 0)
    if contracted:
        for y in range(m + 2, size - m - 2):
            p[y][mid] = (0, 0, 0)
    if leaf:
        p[m][m] = (34, 139, 34)
    return p


def filt():
    p = canvas(16, 16)
    for y in range(3, 13):
        half = max(1, 6 - (y - 3)) if y < 9 else 1
        for x in range(8 - half, 8 + half):
            p[y][x] = (60, 60, 60)
    return p


def close(size):
    p = canvas(size, size)
    for i in range(3, size - 3):
        p[i][i] = (0, 0, 0)
        p[i][size - 1 - i] = (0, 0, 0)
    return p


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "resources/bitmap"
    os.makedirs(out, exist_ok=True)
    order = [(True, True), (False, True), (True, False), (False, False)]
    for i, (on, en) in enumerate(order):
        bmp(f"{out}/ASGCHK0{i + 1}.bmp", check(20, on, en))
        bmp(f"{out}/ASGCHK0{i + 5}.bmp", check(16, on, en))
        bmp(f"{out}/ASGRAD0{i + 1}.bmp", radio(16, on, en))
        bmp(f"{out}/ASGRAD0{i + 5}.bmp", radio(16, on, en))
    bmp(f"{out}/ASGLEAFCLOSE.bmp", node(16, True, True))
    bmp(f"{out}/ASGLEAFOPEN.bmp", node(16, False, True))
    bmp(f"{out}/XPNODEC.bmp", node(9, True))
    bmp(f"{out}/XPNODEO.bmp", node(9, False))
    bmp(f"{out}/ASGFILT.bmp", filt())
    bmp(f"{out}/ASGCLOSE.bmp", close(14))


if __name__ == "__main__":
    main()
