#!/usr/bin/env python3
"""Draws the grid's cursors into resources/cursors as 32 x 32 cursor files (.cur, 32-bit with an
AND mask): black shapes with a white rim on a transparent ground, the hot spot where the pointer
acts. The program loads them by number (LoadCursor with the program's instance):

  8000        middle-button panning, no movement (four arrowheads round the origin dot)
  8001..8008  panning down, left, right, up, up-right, up-left, down-right, down-left
  8010        row selection: an arrow pointing right (mirrored for right-to-left grids)
  8011        column selection: an arrow pointing down
  8012        select-all and selection resizing: a small cross
  8014        cell selector: a large hollow cross

Usage: make-grid-cursors.py [<resources folder>]"""
import math
import os
import struct
import sys

SIZE = 32
SAMPLES = 4  # per pixel and axis; a pixel is inside when half its samples are


def inside_polygon(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def raster(test):
    mask = [[False] * SIZE for _ in range(SIZE)]
    for py in range(SIZE):
        for px in range(SIZE):
            n = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    if test(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                        n += 1
            mask[py][px] = n * 2 >= SAMPLES * SAMPLES
    return mask


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def polygon(poly):
    return lambda x, y: inside_polygon(poly, x, y)


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def neighbours(mask, x, y, diagonal):
    steps = [(-1, 0), (1, 0), (0, -1), (0, 1)]
    if diagonal:
        steps += [(-1, -1), (1, -1), (-1, 1), (1, 1)]
    for dx, dy in steps:
        nx, ny = x + dx, y + dy
        yield 0 <= nx < SIZE and 0 <= ny < SIZE and mask[ny][nx]


def solid(mask):
    """Black shape, white rim round it."""
    pixels = [[None] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if mask[y][x]:
                pixels[y][x] = (0, 0, 0)
            elif any(neighbours(mask, x, y, True)):
                pixels[y][x] = (255, 255, 255)
    return pixels


def hollow(mask):
    """White shape with a black edge, and a white rim outside that."""
    pixels = solid(mask)
    for y in range(SIZE):
        for x in range(SIZE):
            if mask[y][x] and all(neighbours(mask, x, y, False)):
                pixels[y][x] = (255, 255, 255)
    return pixels


def write_cur(path, pixels, hot):
    xor = bytearray()
    andmask = bytearray()
    for y in range(SIZE - 1, -1, -1):
        bits = 0
        for x in range(SIZE):
            p = pixels[y][x]
            if p is None:
                xor += bytes((0, 0, 0, 0))
                bits |= 1 << (31 - x)
            else:
                r, g, b = p
                xor += bytes((b, g, r, 255))
        andmask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 32, 0, len(xor) + len(andmask), 0, 0, 0, 0)
    image = info + xor + andmask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hot[0], hot[1], len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def arrow_right():
    # Shaft from x 5 to 13, head to the tip at x 21; symmetric about y 16.
    return [(5, 13), (13, 13), (13, 8), (21, 16), (13, 24), (13, 19), (5, 19)]


def transposed(poly):
    return [(y, x) for (x, y) in poly]


def pan(directions):
    """The origin dot and an arrowhead for each direction (dx, dy) of the screen."""
    parts = [disc(16, 16, 3)]
    for dx, dy in directions:
        n = math.hypot(dx, dy)
        ux, uy = dx / n, dy / n
        tip = (16 + 14 * ux, 16 + 14 * uy)
        base = (16 + 9 * ux, 16 + 9 * uy)
        side = (-uy * 4.5, ux * 4.5)
        parts.append(polygon([tip, (base[0] + side[0], base[1] + side[1]), (base[0] - side[0], base[1] - side[1])]))
    return union(*parts)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    out = os.path.join(root, "cursors")
    os.makedirs(out, exist_ok=True)
    up, down, left, right = (0, -1), (0, 1), (-1, 0), (1, 0)
    cursors = {
        8000: (solid(raster(pan([up, down, left, right]))), (16, 16)),
        8001: (solid(raster(pan([down]))), (16, 16)),
        8002: (solid(raster(pan([left]))), (16, 16)),
        8003: (solid(raster(pan([right]))), (16, 16)),
        8004: (solid(raster(pan([up]))), (16, 16)),
        8005: (solid(raster(pan([(1, -1)]))), (16, 16)),
        8006: (solid(raster(pan([(-1, -1)]))), (16, 16)),
        8007: (solid(raster(pan([(1, 1)]))), (16, 16)),
        8008: (solid(raster(pan([(-1, 1)]))), (16, 16)),
        8010: (solid(raster(polygon(arrow_right()))), (20, 15)),
        8011: (solid(raster(polygon(transposed(arrow_right())))), (15, 20)),
        8012: (solid(raster(union(box(15, 9, 17, 23), box(9, 15, 23, 17)))), (15, 15)),
        8014: (hollow(raster(union(box(12, 3, 20, 29), box(3, 12, 29, 20)))), (15, 15)),
    }
    for number, (pixels, hot) in cursors.items():
        write_cur(os.path.join(out, "%d.cur" % number), pixels, hot)


if __name__ == "__main__":
    main()
