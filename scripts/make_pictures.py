#!/usr/bin/env python3
"""Draws every picture of the resource scripts and writes them as XPM files:

  res/splash.xpm            bitmap 1000, the splash picture (449 x 180)
  res/toolbar/N.xpm         the toolbar bitmaps N, N + 1000 and N + 2000 (24 x 22)
  res/icons/N.xpm           the program's icons (32 x 32)
  win16/res/icons/N.xpm     the layer's message-box icons (32 x 32)

The XPM files are checked in beside this script; run it again after changing a drawing.
With --preview DIR it also writes enlarged PNG sheets of the pictures to look at.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source folders free of caches

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "pictures"))

import icons  # noqa: E402
import splash  # noqa: E402
import toolbar  # noqa: E402
from canvas import write_png  # noqa: E402

ROOT = os.path.dirname(HERE)


def write(path, canvas, name):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = canvas.xpm(name)
    old = open(path).read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, ROOT))


def sheet(pictures, columns, background=0xC0C0C0, gap=4):
    rows = [p.argb_rows(background) for p in pictures]
    cw = max(len(r[0]) for r in rows) + gap
    ch = max(len(r) for r in rows) + gap
    n = (len(rows) + columns - 1) // columns
    out = [[0x808080] * (columns * cw + gap) for _ in range(n * ch + gap)]
    for k, r in enumerate(rows):
        ox, oy = gap + (k % columns) * cw, gap + (k // columns) * ch
        for y, line in enumerate(r):
            out[oy + y][ox:ox + len(line)] = line
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--preview", metavar="DIR", help="also write PNG sheets into DIR")
    a = ap.parse_args()

    art = splash.picture()
    write(os.path.join(ROOT, "res", "splash.xpm"), art, "splash")

    buttons = toolbar.pictures()
    for n, pic in sorted(buttons.items()):
        write(os.path.join(ROOT, "res", "toolbar", "%d.xpm" % n), pic, "toolbar_%d" % n)

    program_icons = {n: make() for n, make in icons.PROGRAM_ICONS.items()}
    for n, pic in sorted(program_icons.items()):
        write(os.path.join(ROOT, "res", "icons", "%d.xpm" % n), pic, "icon_%d" % n)
    layer_icons = {n: make() for n, make in icons.LAYER_ICONS.items()}
    for n, pic in sorted(layer_icons.items()):
        write(os.path.join(ROOT, "win16", "res", "icons", "%d.xpm" % n), pic, "icon_%d" % n)

    if a.preview:
        os.makedirs(a.preview, exist_ok=True)
        write_png(os.path.join(a.preview, "splash.png"), art.argb_rows(), 2)
        order = [k for n in toolbar.GLYPHS for k in (n, n + 1000, n + 2000)]
        write_png(os.path.join(a.preview, "toolbar.png"), sheet([buttons[k] for k in order], 9), 4)
        write_png(os.path.join(a.preview, "toolbar-1x.png"), sheet([buttons[n] for n in toolbar.GLYPHS], 18, gap=0), 2)
        allicons = list(program_icons.values()) + list(layer_icons.values())
        write_png(os.path.join(a.preview, "icons.png"), sheet(allicons, 6), 4)


if __name__ == "__main__":
    main()
