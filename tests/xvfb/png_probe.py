#!/usr/bin/env python3
"""Reads a screenshot (an 8-bit RGB or RGBA PNG, as weston's screenshooter writes it) for
the real-window tests, with nothing but the standard library.

  png_probe.py FILE count R G B     pixels of exactly that colour
  png_probe.py FILE menubar         "X Y" of the first row of 300 or more white pixels:
                                    the top-left corner of a main window's menu bar
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG: " + path)
    pos, idat = 8, b""
    width = height = depth = ctype = interlace = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or ctype not in (2, 6) or interlace:
        raise SystemExit("unsupported PNG layout in " + path)
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, bpp, rows


def main():
    path, what = sys.argv[1], sys.argv[2]
    width, height, bpp, rows = read_png(path)
    if what == "count":
        want = bytes(int(v) for v in sys.argv[3:6])
        print(sum(sum(1 for x in range(width) if row[x * bpp:x * bpp + 3] == want) for row in rows))
    elif what == "menubar":
        white = b"\xff\xff\xff"
        for y, row in enumerate(rows):
            run = 0
            for x in range(width):
                run = run + 1 if row[x * bpp:x * bpp + 3] == white else 0
                if run == 300:
                    print(x - 299, y)
                    return
        print("none")


main()
