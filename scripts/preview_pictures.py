#!/usr/bin/env python3
"""Renders XPM pictures as PNG files to look at them: each picture enlarged, or a sheet
of many side by side on a grey ground.

    scripts/preview_pictures.py OUT.png [--scale N] [--columns N] FILE.xpm ...
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folders free of caches

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "pictures"))
from canvas import read_xpm, write_png  # noqa: E402


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("files", nargs="+")
    ap.add_argument("--scale", type=int, default=4)
    ap.add_argument("--columns", type=int, default=3)
    ap.add_argument("--background", default="C0C0C0", help="shown under transparent pixels")
    a = ap.parse_args()
    bg = int(a.background, 16)
    pics = [read_xpm(f).argb_rows(bg) for f in a.files]
    gap = 4
    cw = max(len(p[0]) for p in pics) + gap
    ch = max(len(p) for p in pics) + gap
    cols = min(a.columns, len(pics))
    rows_n = (len(pics) + cols - 1) // cols
    sheet = [[0x808080] * (cols * cw + gap) for _ in range(rows_n * ch + gap)]
    for k, p in enumerate(pics):
        ox, oy = gap + (k % cols) * cw, gap + (k // cols) * ch
        for y, row in enumerate(p):
            for x, v in enumerate(row):
                sheet[oy + y][ox + x] = v
    write_png(a.out, sheet, a.scale)


if __name__ == "__main__":
    main()
