#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads how a one-line name ends in a screenshot of the dark panel: in an ellipsis (three dots
on the baseline at its right end), or in a glyph of the name. Light text on a dark ground is
found by its pixels; a glyph is a run of columns that hold text, so each dot of the ellipsis is a
run of its own, small and square on the baseline, and a letter cut by the label's edge reaches
that edge.

    name_end.py IMAGE --name X,Y,W,H --symbol X,Y,W,H --expect ellipsis|whole [--spacing N]

NAME is the label's box, SYMBOL the box of the button right of it, both in the image's pixels.
With --expect ellipsis the name must end in "…", with its text ending inside the label, and no
less than SPACING pixels of ground (the row's spacing) between the text and the symbol; with
--expect whole its last glyph must be no dot. Prints what it read in one line; exits 0 when that
is what was expected, 1 when not, 2 when the image cannot be read."""

import argparse
import statistics
import subprocess
import sys

from light_areas import read_rgb

# Text pixels: the channels' lowest value is at least this (the ground is near-black).
INK = 110


def box(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, w, h


def ink_columns(image, area):
    """For each column of the area, the rows (relative to its top) that hold text, or None."""
    width, height, raw = image
    x0, y0, w, h = area
    columns = []
    for x in range(x0, min(x0 + w, width)):
        rows = [y - y0 for y in range(y0, min(y0 + h, height))
                if min(raw[3 * (y * width + x):3 * (y * width + x) + 3]) >= INK]
        columns.append((min(rows), max(rows)) if rows else None)
    return columns


def runs(columns):
    """Runs of consecutive columns with text: [first, last, top, bottom], columns relative."""
    found = []
    for i, c in enumerate(columns):
        if c is None:
            continue
        if found and found[-1][1] == i - 1:
            run = found[-1]
            run[1], run[2], run[3] = i, min(run[2], c[0]), max(run[3], c[1])
        else:
            found.append([i, i, c[0], c[1]])
    return found


def is_dot(run, baseline, size):
    w, h = run[1] - run[0] + 1, run[3] - run[2] + 1
    return w <= 0.3 * size and h <= 0.3 * size and 0.5 <= h / w <= 2 and abs(run[3] - baseline) <= 2


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("image")
    parser.add_argument("--name", required=True, type=box)
    parser.add_argument("--symbol", required=True, type=box)
    parser.add_argument("--expect", required=True, choices=("ellipsis", "whole"))
    parser.add_argument("--spacing", type=int, default=8)
    args = parser.parse_args()
    try:
        image = read_rgb(args.image)
    except (subprocess.CalledProcessError, ValueError, OSError) as error:
        print("cannot read %s: %s" % (args.image, error), file=sys.stderr)
        return 2
    name = runs(ink_columns(image, args.name))
    if len(name) < 3:
        print("the name shows no text")
        return 1
    # Most glyphs stand on the baseline; the descenders of p, g and _ are fewer.
    baseline = statistics.median_low(r[3] for r in name)
    size = baseline - min(r[2] for r in name) + 1
    last = name[-3:]
    gaps = [last[1][0] - last[0][1], last[2][0] - last[1][1]]
    ellipsis = all(is_dot(r, baseline, size) for r in last) and abs(gaps[0] - gaps[1]) <= 2
    text_end = args.name[0] + name[-1][1]
    symbol = runs(ink_columns(image, args.symbol))
    if not symbol:
        print("the button shows no symbol")
        return 1
    symbol_start = args.symbol[0] + symbol[0][0]
    label_end = args.name[0] + args.name[2] - 1
    report = "ends in %s at x %d, %d px before the label's edge and %d px before the symbol" % (
        "an ellipsis" if ellipsis else "a glyph %dx%d" % (last[2][1] - last[2][0] + 1, last[2][3] - last[2][2] + 1),
        text_end, label_end - text_end, symbol_start - text_end - 1)
    print(report)
    if args.expect == "whole":
        return 1 if is_dot(last[2], baseline, size) else 0
    # A glyph cut by the label's box reaches its edge.
    return 0 if ellipsis and label_end - text_end >= 1 and symbol_start - text_end - 1 >= args.spacing else 1


if __name__ == "__main__":
    sys.exit(main())
