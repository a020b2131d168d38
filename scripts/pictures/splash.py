"""The splash picture, 449 x 180: the program's name, what it is and its version beside
a panel of hexadecimal bytes, on the grey face of a raised Windows 3.1 panel."""

from canvas import Canvas
from font import SMALL_ROWS, coverage, draw_text, stroke_segments, text_width

W, H = 449, 180
NAME = "Bytana"
LINE = "Record-oriented hex editor"
VERSION = "Version 1.5"


def bevel(c, x, y, w, h, light, dark):
    c.hline(x, x + w - 1, y, light)
    c.vline(x, y, y + h - 1, light)
    c.hline(x, x + w - 1, y + h - 1, dark)
    c.vline(x + w - 1, y, y + h - 1, dark)


def hex_panel(c, x, y, w, h):
    """A sunken well holding a record view in small: offsets on the left and rows of byte
    values, with the red cursor on one byte. The bytes spell the program's name and line."""
    bevel(c, x, y, w, h, "d", "w")
    bevel(c, x + 1, y + 1, w - 2, h - 2, "k", "s")
    c.rect(x + 2, y + 2, w - 4, h - 4, "n")
    data = (NAME + " 1.5 - " + LINE + ". ").encode("ascii")
    cols, rows = 6, 9
    cell_w, cell_h = 21, 16
    off_w = 28
    gx = x + 2 + (w - 4 - off_w - cols * cell_w) // 2
    gy = y + 2 + (h - 4 - rows * cell_h) // 2
    # The grid: dotted teal lines between the cells and a solid one after the offsets.
    for j in range(rows + 1):
        yy = gy + j * cell_h
        for xx in range(gx + off_w, gx + off_w + cols * cell_w + 1, 2):
            c.set(xx, yy, "t")
    for i in range(cols + 1):
        xx = gx + off_w + i * cell_w
        for yy in range(gy, gy + rows * cell_h + 1, 2):
            c.set(xx, yy, "t")
    c.vline(gx + off_w - 3, gy, gy + rows * cell_h, "t")
    cursor = (4, 3)
    for j in range(rows):
        draw_text(c, SMALL_ROWS, gx, gy + j * cell_h + 5, "%04X" % (j * cols), "t")
        for i in range(cols):
            b = data[(j * cols + i) % len(data)]
            cx = gx + off_w + i * cell_w
            cy = gy + j * cell_h
            text = "%02X" % b
            tx = cx + (cell_w - text_width(SMALL_ROWS, text)) // 2 + 1
            colour = "c" if (i + j) % 4 == 0 or j == 0 else "w" if (i * 7 + j * 3) % 11 == 0 else "c"
            if (i + 2 * j) % 5 == 3:
                colour = "t"
            if (i, j) == cursor:
                c.rect(cx + 1, cy + 1, cell_w - 1, cell_h - 1, "n")
                c.frame(cx + 2, cy + 2, cell_w - 3, cell_h - 3, "r")
                c.frame(cx + 3, cy + 3, cell_w - 5, cell_h - 5, "r")
                colour = "y"
            draw_text(c, SMALL_ROWS, tx, cy + 5, text, colour)


def stroke_text(c, text, x, base, cap, pen, colour, soft=None, tracking=8):
    segs, width = stroke_segments(text, x, base, cap, tracking)
    cov = coverage(segs, pen, c.width, c.height)
    for (px, py), share in cov.items():
        if share >= 0.5:
            c.set(px, py, colour)
        elif soft and share >= 0.25:
            c.set(px, py, soft)
    return width


def measure(text, cap, tracking=8):
    return stroke_segments(text, 0, 0, cap, tracking)[1]


def title(c, x0, x1, base, cap, pen):
    """The name, centred between x0 and x1: navy letters lit from the upper left (a blue
    edge) with a dark grey shadow below and to the right, standing out of the panel."""
    width = measure(NAME, cap, 10) + pen
    x = x0 + (x1 - x0 - width) / 2 + pen / 2
    segs, _ = stroke_segments(NAME, x, base, cap, 10)
    cov = coverage(segs, pen, c.width, c.height)
    ink = {p for p, share in cov.items() if share >= 0.5}
    for (px, py) in ink:
        c.set(px + 3, py + 3, "d")
    for (px, py) in ink:
        c.set(px, py, "n")
    for (px, py) in ink:
        lit = any((px - d, py - d) not in ink for d in (1, 2)) or (px - 2, py) not in ink or (px, py - 2) not in ink
        shaded = (px + 1, py) not in ink or (px, py + 1) not in ink
        if lit and not shaded:
            c.set(px, py, "b")
    for (px, py) in ink:
        if (px - 1, py) not in ink or (px, py - 1) not in ink:
            if (px + 1, py) in ink and (px, py + 1) in ink:
                c.set(px, py, "c")


def picture():
    c = Canvas(W, H, "s")
    c.frame(0, 0, W, H, "k")
    bevel(c, 1, 1, W - 2, H - 2, "w", "d")
    bevel(c, 2, 2, W - 4, H - 4, "w", "d")
    hex_panel(c, 12, 12, 178, H - 24)
    right0, right1 = 200, W - 12
    title(c, right0, right1, 84, 56, 11)
    # A groove under the name.
    c.hline(right0 + 10, right1 - 10, 110, "d")
    c.hline(right0 + 10, right1 - 10, 111, "w")
    width = measure(LINE, 12, 10)
    stroke_text(c, LINE, right0 + (right1 - right0 - width) / 2, 136, 12, 2.1, "k", "d", 10)
    width = measure(VERSION, 11, 10)
    stroke_text(c, VERSION, right0 + (right1 - right0 - width) / 2, 160, 11, 1.9, "m", None, 10)
    return c
