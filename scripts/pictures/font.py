"""The lettering of the pictures: two pixel fonts and a geometric stroke font.

SMALL is a 5 x 7 pixel font (with descenders) for short labels; TINY is a 3 x 5 font of
hexadecimal digits and "a", "b" for the toolbar glyphs and icons. The stroke font draws
the name and the lines of the splash picture at any size: each letter is a few strokes
(lines and arcs) of a round pen, in the manner of the geometric sans-serif faces.
"""

import math

SMALL_ROWS = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "B": ["####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "F": ["#####", "#....", "#....", "####.", "#....", "#....", "#...."],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": [".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": ["..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "b": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "####."],
    "c": ["....", "....", ".###", "#...", "#...", "#...", ".###"],
    "d": ["....#", "....#", ".####", "#...#", "#...#", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "h": ["#....", "#....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "i": ["#", ".", "#", "#", "#", "#", "#"],
    "n": [".....", ".....", "####.", "#...#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "s": ["....", "....", ".###", "#...", ".##.", "...#", "###."],
    "t": [".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"],
    "x": [".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#"],
    "y": [".....", ".....", "#...#", "#...#", "#...#", "#...#", ".####", "....#", ".###."],
    ".": [".", ".", ".", ".", ".", ".", "#"],
    "-": ["....", "....", "....", "####", "....", "....", "...."],
    ":": [".", ".", "#", ".", ".", "#", "."],
    " ": ["..", "..", "..", "..", "..", "..", ".."],
}

TINY_ROWS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
    "A": [".#.", "#.#", "###", "#.#", "#.#"],
    "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": [".##", "#..", "#..", "#..", ".##"],
    "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "a": ["...", "##.", "..#", "###", "###"],
    "b": ["#..", "#..", "###", "#.#", "###"],
}


def text_width(rows_of, s, spacing=1, bold=False):
    w = 0
    for ch in s:
        w += len(rows_of[ch][0]) + spacing + (1 if bold else 0)
    return w - spacing if s else 0


def draw_text(canvas, rows_of, x, y, s, colour, spacing=1, bold=False):
    """Draws s with its top-left at (x, y); returns the x after the last letter."""
    for ch in s:
        rows = rows_of[ch]
        for j, row in enumerate(rows):
            for i, c in enumerate(row):
                if c == "#":
                    canvas.set(x + i, y + j, colour)
                    if bold:
                        canvas.set(x + i + 1, y + j, colour)
        x += len(rows[0]) + spacing + (1 if bold else 0)
    return x - spacing


# --- the stroke font -------------------------------------------------------------------
# Units: capitals are 100 high, with the baseline at y = 100 and y growing downwards;
# lower-case letters stand 68 high (their tops at y = 32) and descend to y = 130.
def _arc(cx, cy, rx, ry, a0, a1, steps=24):
    pts = []
    for k in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * k / steps)
        pts.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return pts


def _bowl(cx):
    return _arc(cx, 66, 30, 34, 0, 360, 40)


STROKES = {
    # name: (advance, [polyline, ...])
    "B": (64, [[(8, 0), (8, 100)], [(8, 0), (32, 0)] + _arc(32, 24, 24, 24, -90, 90) + [(8, 48)],
               [(8, 48), (34, 48)] + _arc(34, 74, 26, 26, -90, 90) + [(8, 100)]]),
    "R": (62, [[(8, 0), (8, 100)], [(8, 0), (32, 0)] + _arc(32, 25, 25, 25, -90, 90) + [(8, 50)],
               [(30, 50), (56, 100)]]),
    "V": (64, [[(2, 0), (32, 100), (62, 0)]]),
    "a": (74, [_bowl(32), [(62, 32), (62, 100)]]),
    "c": (62, [_arc(32, 66, 30, 34, 45, 315, 32)]),
    "d": (74, [_bowl(32), [(62, 0), (62, 100)]]),
    "e": (66, [[(2, 66), (62, 66)] + _arc(32, 66, 30, 34, 0, -310, 36)]),
    "h": (64, [[(8, 0), (8, 100)], [(8, 58)] + _arc(32, 58, 24, 26, 180, 360, 20) + [(56, 100)]]),
    "i": (18, [[(9, 32), (9, 100)], [(9, 8), (9, 9)]]),
    "n": (64, [[(8, 32), (8, 100)], [(8, 58)] + _arc(32, 58, 24, 26, 180, 360, 20) + [(56, 100)]]),
    "o": (66, [_bowl(32)]),
    "r": (42, [[(8, 32), (8, 100)], [(8, 62)] + _arc(34, 62, 26, 30, 180, 285, 14)]),
    "s": (56, [_arc(28, 49, 20, 17, -30, -270, 24) + _arc(28, 83, 22, 17, -90, 150, 24)]),
    "t": (44, [[(22, 6), (22, 100)], [(4, 34), (42, 34)]]),
    "x": (60, [[(2, 32), (58, 100)], [(58, 32), (2, 100)]]),
    "y": (62, [[(2, 32), (32, 98)], [(60, 32), (16, 130)]]),
    "1": (44, [[(10, 16), (30, 0), (30, 100)]]),
    "5": (62, [[(52, 0), (14, 0), (10, 46)] + _arc(30, 68, 26, 32, 225, 500, 32)]),
    ".": (20, [[(10, 98), (10, 99)]]),
    "-": (42, [[(6, 64), (36, 64)]]),
    " ": (30, []),
}


def stroke_segments(text, x, y_base, cap, tracking=8):
    """Line segments (in pixels) of text set with its baseline at y_base and capitals
    `cap` pixels high, starting at x; returns (segments, width in pixels)."""
    s = cap / 100.0
    segs = []
    pen = 0.0
    for ch in text:
        adv, lines = STROKES[ch]
        for line in lines:
            pts = [(x + (pen + px) * s, y_base + (py - 100) * s) for px, py in line]
            for a, b in zip(pts, pts[1:]):
                segs.append((a, b))
        pen += adv + tracking
    return segs, (pen - tracking) * s


def _dist2(px, py, seg):
    (x0, y0), (x1, y1) = seg
    dx, dy = x1 - x0, y1 - y0
    l2 = dx * dx + dy * dy
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / l2))
    ex, ey = x0 + t * dx - px, y0 + t * dy - py
    return ex * ex + ey * ey


def coverage(segs, width, canvas_w, canvas_h, samples=3):
    """For each pixel, the share of its sample points that lie under a round pen of the
    given width (in pixels) drawn along the segments: {(x, y): share}."""
    r2 = (width / 2.0) ** 2
    cell = 4
    buckets = {}
    pad = width / 2.0 + 1
    for seg in segs:
        (x0, y0), (x1, y1) = seg
        for bx in range(int((min(x0, x1) - pad) // cell), int((max(x0, x1) + pad) // cell) + 1):
            for by in range(int((min(y0, y1) - pad) // cell), int((max(y0, y1) + pad) // cell) + 1):
                buckets.setdefault((bx, by), []).append(seg)
    out = {}
    offs = [(i + 0.5) / samples for i in range(samples)]
    for (bx, by), near in buckets.items():
        for y in range(by * cell, by * cell + cell):
            if not 0 <= y < canvas_h:
                continue
            for x in range(bx * cell, bx * cell + cell):
                if not 0 <= x < canvas_w:
                    continue
                hit = 0
                for oy in offs:
                    for ox in offs:
                        px, py = x + ox, y + oy
                        if any(_dist2(px, py, sg) <= r2 for sg in near):
                            hit += 1
                if hit:
                    out[(x, y)] = hit / float(samples * samples)
    return out
