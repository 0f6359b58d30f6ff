#!/usr/bin/env python3
"""Draws the report library's cursors into resources/cursors as 32 x 32 cursor files, with the
drawing helpers of make-grid-cursors.py. The library installs them as screen cursors by name:

  frxHAND    the preview's pages: an open hand (white with a black edge), hot spot in the palm
  frxZOOM    a magnifying glass with a plus sign, hot spot in the lens
  frxFORMAT  a paint brush, hot spot at the tip of its bristles

Usage: make-report-cursors.py [<resources folder>]"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
grid_module = importlib.util.spec_from_file_location("grid_cursors", os.path.join(HERE, "make-grid-cursors.py"))
gc = importlib.util.module_from_spec(grid_module)
grid_module.loader.exec_module(gc)


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def hand():
    fingers = [gc.box(8, 6, 11, 16), gc.box(12, 3, 15, 16), gc.box(16, 3, 19, 16), gc.box(20, 6, 23, 16)]
    palm = gc.box(8, 14, 24, 24)
    heel = gc.polygon([(8, 23), (24, 23), (22, 29), (10, 29)])
    thumb = gc.polygon([(9, 18), (4, 12), (2, 14), (8, 23)])
    return gc.hollow(gc.raster(gc.union(palm, heel, thumb, *fingers)))


def zoom():
    lens = ring(12, 12, 8.5, 6)
    handle = gc.polygon([(17, 19), (19, 17), (29, 27), (27, 29)])
    plus = gc.union(gc.box(11, 8, 13, 16), gc.box(8, 11, 16, 13))
    return gc.solid(gc.raster(gc.union(lens, handle, plus)))


def brush():
    handle = gc.box(14, 2, 17, 14)
    ferrule = gc.box(11, 14, 20, 19)
    bristles = gc.polygon([(11, 19), (20, 19), (22, 25), (15.5, 30), (9, 25)])
    return gc.solid(gc.raster(gc.union(handle, ferrule, bristles)))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "resources")
    out = os.path.join(root, "cursors")
    os.makedirs(out, exist_ok=True)
    for name, (pixels, hot) in {"frxHAND": (hand(), (15, 16)), "frxZOOM": (zoom(), (12, 12)),
                                "frxFORMAT": (brush(), (15, 29))}.items():
        gc.write_cur(os.path.join(out, name + ".cur"), pixels, hot)


if __name__ == "__main__":
    main()
