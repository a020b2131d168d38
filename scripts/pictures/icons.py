"""The 32 x 32 icons: the program's own (its main icon and those of its dialogs) and the
layer's message-box icons, all on a transparent ground."""

import math

from canvas import Canvas
from font import SMALL_ROWS, TINY_ROWS, draw_text, text_width

S = 32


def sheet(c, x, y, w, h, fold=5):
    """A white sheet with a folded top-right corner and a black outline."""
    c.rect(x, y, w, h, "w")
    c.hline(x, x + w - 1 - fold, y, "k")
    c.vline(x, y, y + h - 1, "k")
    c.hline(x, x + w - 1, y + h - 1, "k")
    c.vline(x + w - 1, y + fold, y + h - 1, "k")
    for yy in range(y, y + fold):
        for xx in range(x + w - fold + (yy - y), x + w):
            c.set(xx, yy, None)
    for i in range(fold + 1):
        c.set(x + w - 1 - fold + i, y + i, "k")
    c.vline(x + w - 1 - fold, y, y + fold, "k")
    c.hline(x + w - 1 - fold, x + w - 1, y + fold, "k")
    for j in range(1, fold):
        c.hline(x + w - fold, x + w - fold + j - 2, y + j, "s")


def program():
    """Bytana's icon: a sheet of hexadecimal bytes with the red cursor on one of them;
    the bytes spell the program's name."""
    c = Canvas(S, S)
    sheet(c, 3, 1, 26, 30)
    c.rect(4, 6, 24, 1, "s")
    rows = [("42", "79"), ("74", "61"), ("6E", "61")]
    for j, (a, b) in enumerate(rows):
        y = 9 + j * 7
        draw_text(c, TINY_ROWS, 7, y, a, "n")
        draw_text(c, TINY_ROWS, 17, y, b, "n")
    # The cursor of the record view: a red frame around one byte.
    c.frame(15, 14, 11, 9, "r")
    c.rect(16, 15, 9, 7, "y")
    draw_text(c, TINY_ROWS, 17, 16, "61", "k")
    # A strip of blue along the top, as the record view's title.
    c.rect(4, 2, 19, 3, "b")
    c.hline(4, 22, 5, "n")
    return c


def binoculars(c, x=0, y=0):
    for bx in (x + 1, x + 17):
        c.rect(bx + 2, y + 1, 7, 8, "d")
        c.frame(bx + 2, y + 1, 7, 8, "k")
        c.vline(bx + 4, y + 2, y + 7, "s")
        c.rect(bx, y + 8, 11, 15, "d")
        c.frame(bx, y + 8, 11, 15, "k")
        c.vline(bx + 2, y + 9, y + 21, "s")
        c.vline(bx + 3, y + 9, y + 21, "w")
        c.ellipse(bx + 5.5, y + 23.5, 5.5, 4, "b", outline="k")
        c.rect(bx + 3, y + 22, 2, 2, "c")
    c.rect(x + 12, y + 11, 6, 7, "k")
    c.rect(x + 13, y + 13, 4, 3, "d")


def label(c, text, x, y):
    w = text_width(SMALL_ROWS, text, bold=True) + 5
    c.rect(x, y, w, 12, "w")
    c.frame(x, y, w, 12, "k")
    draw_text(c, SMALL_ROWS, x + 2, y + 2, text, "b", bold=True)


def find_string():
    c = Canvas(S, S)
    binoculars(c)
    label(c, "ab", S - 18, S - 12)
    return c


def find_hex():
    c = Canvas(S, S)
    binoculars(c)
    label(c, "0F", S - 18, S - 12)
    return c


def goto_record():
    c = Canvas(S, S)
    sheet(c, 11, 1, 20, 30)
    for y in range(8, 28, 3):
        c.hline(14, 27, y, "d")
    c.rect(13, 13, 16, 6, "y")
    c.frame(13, 13, 16, 6, "k")
    c.hline(15, 26, 15, "n")
    c.hline(15, 26, 16, "n")
    # A green arrow from the left onto the marked record.
    c.polygon([(0.5, 13), (8, 13), (8, 8), (16, 16), (8, 24), (8, 19), (0.5, 19)], "k")
    c.polygon([(1.5, 14), (9, 14), (9, 10.5), (14.5, 16), (9, 21.5), (9, 18), (1.5, 18)], "l")
    c.hline(2, 8, 17, "g")
    c.line(9, 21, 13, 17, "g")
    return c


def printer():
    c = Canvas(S, S)
    c.rect(9, 1, 14, 12, "w")
    c.frame(9, 1, 14, 12, "k")
    for y in (4, 6, 8):
        c.hline(11, 20, y, "d")
    c.polygon([(5, 10), (27, 10), (30.5, 15), (1.5, 15)], "k")
    c.polygon([(6, 11), (26, 11), (28.5, 14), (3.5, 14)], "s")
    c.rect(1, 15, 30, 11, "s")
    c.frame(1, 15, 30, 11, "k")
    c.hline(2, 29, 16, "w")
    c.vline(2, 16, 24, "w")
    c.hline(2, 29, 24, "d")
    c.vline(29, 16, 24, "d")
    c.hline(6, 25, 20, "k")
    c.rect(25, 17, 2, 2, "l")
    c.rect(8, 21, 16, 10, "w")
    c.frame(8, 21, 16, 10, "k")
    c.hline(8, 23, 21, "k")
    for y in (24, 26, 28):
        c.hline(10, 21, y, "d")
    c.rect(4, 26, 24, 1, "d")
    c.frame(8, 21, 16, 10, "k")
    return c


def speaker():
    """The warning sounds: a loudspeaker sending out waves."""
    c = Canvas(S, S)
    c.rect(2, 11, 7, 10, "s")
    c.frame(2, 11, 7, 10, "k")
    c.vline(3, 12, 19, "w")
    c.polygon([(8, 11), (16, 3), (16, 29), (8, 21)], "k")
    c.polygon([(9, 12), (15, 5.5), (15, 26.5), (9, 20)], "d")
    c.line(10, 12, 14, 7, "s")
    for r in (5, 9, 13):
        c.ring(16, 16, r, r + 2, -50, 50, "b")
    return c


# --- the layer's message-box icons -------------------------------------------------------
def application():
    """IDI_APPLICATION: an empty window with a blue caption bar."""
    c = Canvas(S, S)
    c.rect(1, 3, 30, 26, "w")
    c.frame(1, 3, 30, 26, "k")
    c.rect(2, 4, 28, 5, "n")
    c.hline(2, 29, 9, "k")
    c.rect(3, 5, 4, 3, "s")
    c.frame(3, 5, 4, 3, "k")
    c.rect(2, 27, 29, 1, "s")
    return c


def octagon(c, r, colour):
    """An upright octagon round the icon's centre, its flat sides level and plumb."""
    pts = []
    for k in range(8):
        ang = math.radians(22.5 + 45 * k)
        pts.append((16 + r * math.cos(ang), 16 + r * math.sin(ang)))
    c.polygon(pts, colour)


HAND = [
    "...w.w.w....",
    "..wwwwwwww..",
    "..wwwwwwww..",
    "..wwwwwwww..",
    "..wwwwwwww.w",
    "..wwwwwwwwww",
    "..wwwwwwwww.",
    "..wwwwwwww..",
    "...wwwwwww..",
    "...wwwwww...",
    "....wwwww...",
]

FINGERS = [
    "w.w.w.w.",
    "w.w.w.w.",
    "w.w.w.w.",
]


def hand():
    """IDI_HAND, the stop icon of Windows 3.1: a red octagonal stop sign, edged in white,
    with a white raised hand."""
    c = Canvas(S, S)
    octagon(c, 16.4, "k")
    octagon(c, 15.2, "r")
    octagon(c, 13.4, "w")
    octagon(c, 12.2, "r")
    c.art(11, 7, FINGERS)
    c.art(10, 10, HAND)
    return c


BIG_I = [
    "..bbb..",
    "..bbb..",
    ".......",
    ".bbbb..",
    "..bbb..",
    "..bbb..",
    "..bbb..",
    "..bbb..",
    "..bbb..",
    "..bbb..",
    ".bbbbb.",
]

BIG_Q = [
    "..bbbbbb..",
    ".bbbbbbbb.",
    "bbb....bbb",
    "bbb....bbb",
    "......bbb.",
    ".....bbb..",
    "....bbb...",
    "....bbb...",
    "....bbb...",
    "..........",
    "....bbb...",
    "....bbb...",
]

BIG_EXCLAIM = [
    ".kk.",
    "kkkk",
    "kkkk",
    "kkkk",
    "kkkk",
    ".kk.",
    ".kk.",
    ".kk.",
    "....",
    ".kk.",
    "kkkk",
    ".kk.",
]


def question():
    """IDI_QUESTION, in the Windows 3.1 manner: a round white disc with a blue question
    mark."""
    c = Canvas(S, S)
    c.ellipse(16, 16, 15, 15, "w", outline="k")
    c.ring(16, 16, 12.5, 14.5, 20, 160, "s")
    c.art(11, 10, BIG_Q)
    return c


def exclamation():
    """IDI_EXCLAMATION, in the Windows 3.1 manner: a round yellow disc with a black
    exclamation mark."""
    c = Canvas(S, S)
    c.ellipse(16, 16, 15, 15, "y", outline="k")
    c.ring(16, 16, 12.5, 14.5, 20, 160, "o")
    c.art(14, 10, BIG_EXCLAIM)
    return c


def asterisk():
    """IDI_ASTERISK, the information icon: a blue "i" in a white disc."""
    c = Canvas(S, S)
    c.ellipse(16, 16, 15, 15, "w", outline="k")
    c.ring(16, 16, 12.5, 14.5, 20, 160, "s")
    c.art(12, 9, BIG_I)
    return c


PROGRAM_ICONS = {
    1000: program,
    525: speaker,
    530: printer,
    2300: goto_record,
    2400: find_string,
    2500: find_hex,
}

LAYER_ICONS = {
    32512: application,
    32513: hand,
    32514: question,
    32515: exclamation,
    32516: asterisk,
}
