#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Finds light, unsaturated areas in a screenshot of the dark panel: what Qt draws in its default
light look (white scroll bars, light menus and popups, white hover squares). Text, symbols and
the accent colour pass, since no glyph stroke holds a solid square of SIZE pixels and the accent
is saturated; so do the round white knobs of sliders and switches.

    light_areas.py IMAGE [--size N] [--known X,Y,W,H ...] [--icons N]

Prints one line "X,Y WxH" per light area (its bounding box) outside the known rectangles and
exits 1 when there is any; exits 0 when there is none, 2 when the image cannot be read."""

import argparse
import subprocess
import sys

# A pixel is light when every channel is at least this and the channels are close together.
LIGHT = 200
GREY_SPREAD = 48
# A light region whose bounding box is at least this many pixels is never the panel's own.
LARGE = 1600


def read_rgb(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True, check=True)
    width, height = (int(v) for v in size.stdout.split()[:2])
    raw = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    if len(raw) != width * height * 3:
        raise ValueError("unexpected pixel data")
    return width, height, raw


def light_mask(width, height, raw):
    mask = bytearray(width * height)
    for i in range(width * height):
        r, g, b = raw[3 * i], raw[3 * i + 1], raw[3 * i + 2]
        low = min(r, g, b)
        if low >= LIGHT and max(r, g, b) - low <= GREY_SPREAD:
            mask[i] = 1
    return mask


def solid_squares(width, height, mask, size):
    """Top-left corners of every SIZE x SIZE square that is light throughout."""
    # Summed-area table, one row and column larger.
    stride = width + 1
    table = [0] * (stride * (height + 1))
    for y in range(height):
        run = 0
        row = y * width
        above = y * stride
        here = (y + 1) * stride
        for x in range(width):
            run += mask[row + x]
            table[here + x + 1] = table[above + x + 1] + run
    full = size * size
    corners = []
    for y in range(height - size + 1):
        top = y * stride
        bottom = (y + size) * stride
        for x in range(width - size + 1):
            if table[bottom + x + size] - table[top + x + size] - table[bottom + x] + table[top + x] == full:
                corners.append((x, y))
    return corners


def areas(width, height, mask, corners):
    """The light regions (4-connected light pixels) that hold a solid square and are not round
    like a slider's knob: bounding boxes [x0, y0, x1, y1] with their light pixel count."""
    seen = bytearray(width * height)
    found = []
    for cx, cy in corners:
        start = cy * width + cx
        if seen[start]:
            continue
        seen[start] = 1
        stack = [start]
        count = 0
        x0, y0, x1, y1 = cx, cy, cx, cy
        while stack:
            i = stack.pop()
            count += 1
            x, y = i % width, i // width
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for j, ok in ((i - 1, x > 0), (i + 1, x < width - 1), (i - width, y > 0), (i + width, y < height - 1)):
                if ok and mask[j] and not seen[j]:
                    seen[j] = 1
                    stack.append(j)
        box = [x0, y0, x1 + 1, y1 + 1]
        area = (box[2] - box[0]) * (box[3] - box[1])
        # A disc fills about 79 % of its box; a square, a bar or a light popup far more, and
        # nothing of the panel's own is that large and light.
        if count >= 0.88 * area or area >= LARGE:
            found.append(box)
    return found


def inside(box, known):
    x, y, w, h = known
    return box[0] >= x and box[1] >= y and box[2] <= x + w and box[3] <= y + h


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("--size", type=int, default=10)
    parser.add_argument("--known", action="append", default=[],
                        help="X,Y,W,H of content that may be light (an application icon)")
    parser.add_argument("--icons", type=int, default=0,
                        help="light areas no wider and no taller than this are icons (a file list's)")
    args = parser.parse_args()
    try:
        width, height, raw = read_rgb(args.image)
    except (subprocess.CalledProcessError, ValueError, OSError) as error:
        print("cannot read %s: %s" % (args.image, error), file=sys.stderr)
        return 2
    known = [tuple(int(v) for v in k.split(",")) for k in args.known]
    mask = light_mask(width, height, raw)
    found = [b for b in areas(width, height, mask, solid_squares(width, height, mask, args.size))
             if not any(inside(b, k) for k in known)
             and not (b[2] - b[0] <= args.icons and b[3] - b[1] <= args.icons)]
    for b in sorted(found, key=lambda b: (b[1], b[0])):
        print("%d,%d %dx%d" % (b[0], b[1], b[2] - b[0], b[3] - b[1]))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
