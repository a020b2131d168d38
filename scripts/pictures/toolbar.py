"""The toolbar buttons: 24 x 22 pictures in the look of Windows 3.1 push buttons.

Each command has one glyph (at most 19 x 17 pixels, drawn on a transparent ground); the
three pictures of its button are made from it: the raised button with the glyph (normal),
the same with the glyph greyed and embossed (disabled), and the pushed-in button with the
glyph one pixel down and to the right (pressed).
"""

from canvas import Canvas, luminance
from font import SMALL_ROWS, TINY_ROWS, draw_text, text_width

W, H = 24, 22
FACE = "s"
# The glyph may use the face inside the bevels: x 2..20 and y 2..18 of the button.
AREA_X, AREA_Y, AREA_W, AREA_H = 2, 2, 19, 17


def _outline(c):
    """The black outline with its corner pixels left to the toolbar's grey, as the
    rounded corners of Windows 3.1 buttons."""
    c.rect(0, 0, W, H, FACE)
    c.hline(1, W - 2, 0, "k")
    c.hline(1, W - 2, H - 1, "k")
    c.vline(0, 1, H - 2, "k")
    c.vline(W - 1, 1, H - 2, "k")


def raised():
    c = Canvas(W, H)
    _outline(c)
    c.hline(1, W - 3, 1, "w")
    c.vline(1, 1, H - 3, "w")
    c.hline(1, W - 2, H - 2, "d")
    c.hline(2, W - 2, H - 3, "d")
    c.vline(W - 2, 1, H - 2, "d")
    c.vline(W - 3, 2, H - 2, "d")
    return c


def sunken():
    c = Canvas(W, H)
    _outline(c)
    c.hline(1, W - 2, 1, "d")
    c.vline(1, 1, H - 2, "d")
    return c


def place(glyph):
    """Where a glyph stands on the button: centred in the face."""
    return AREA_X + (AREA_W - glyph.width) // 2, AREA_Y + (AREA_H - glyph.height) // 2


def normal_picture(glyph):
    c = raised()
    x, y = place(glyph)
    c.blit(glyph, x, y)
    return c


def pressed_picture(glyph):
    c = sunken()
    x, y = place(glyph)
    c.blit(glyph, x + 1, y + 1)
    return c


def disabled_picture(glyph):
    """The glyph's dark pixels in dark grey over a white copy one pixel down and right:
    the etched look of a command that is not available. Light pixels (white, yellow,
    cyan ...) fall back to the face, as in Windows."""
    c = raised()
    x, y = place(glyph)
    mask = [(i, j) for j in range(glyph.height) for i in range(glyph.width)
            if glyph.px[j][i] is not None and luminance(glyph.px[j][i]) < 0.6]
    for i, j in mask:
        c.set(x + i + 1, y + j + 1, "w")
    for i, j in mask:
        c.set(x + i, y + j, "d")
    return c


# --- glyphs ---------------------------------------------------------------------------
def g(rows):
    c = Canvas(len(rows[0]), len(rows))
    c.art(0, 0, rows)
    return c


def open_folder():
    return g([
        "..........kkk....",
        ".........k...k.k.",
        "..............kk.",
        ".kkkk........kkk.",
        "kwyyyk...........",
        "kyyyyykkkkkkk....",
        "kyyyyyyyyyyyyk...",
        "kyyyyyyyyyyyyk...",
        "kyyyykkkkkkkkkkkk",
        "kyyykyyyyyyyyyyk.",
        "kyyykyyyyyyyyyk..",
        "kyykyyyyyyyyyyk..",
        "kyykyyyyyyyyyk...",
        "kykyyyyyyyyyyk...",
        "kkkkkkkkkkkkk....",
    ])


def page(c, x, y, w, h, lines=True):
    """A white sheet with a folded top-right corner."""
    f = 3
    c.rect(x, y, w, h, "w")
    c.hline(x, x + w - 1 - f, y, "k")
    c.vline(x, y, y + h - 1, "k")
    c.hline(x, x + w - 1, y + h - 1, "k")
    c.vline(x + w - 1, y + f, y + h - 1, "k")
    for i in range(f + 1):
        c.set(x + w - 1 - f + i, y + i, "k")
    for i in range(1, f):
        c.set(x + w - 1 - f, y + i, "k")
    c.hline(x + w - 1 - f, x + w - 1, y + f, "k")
    for yy in range(y, y + f):
        for xx in range(x + w - f + (yy - y), x + w):
            c.set(xx, yy, None)
    if lines:
        for yy in range(y + 4, y + h - 2, 2):
            c.hline(x + 2, x + w - 4 if yy < y + f + 2 else x + w - 3, yy, "d")


def close_document():
    c = Canvas(16, 16)
    page(c, 0, 0, 12, 15)
    # A red cross over the lower right of the sheet, two pixels thick.
    for i in range(7):
        for d in (0, 1):
            c.set(8 + i + d, 8 + i, "r")
            c.set(14 - i + d, 8 + i, "r")
    for i in range(7):
        c.set(8 + i, 9 + i, "m")
        c.set(15 - i, 9 + i, "m")
    return c


def floppy():
    return g([
        "kkkkkkkkkkkkkkk",
        "kkwwwwwwwwwwwkk",
        "kkwddddddddwwkk",
        "kkwwwwwwwwwwwkk",
        "kkwddddddddwwkk",
        "kkwwwwwwwwwwwkk",
        "kkwddddddddwwkk",
        "kkkkkkkkkkkkkkk",
        "kkkkkkkkkkkkkkk",
        "kkksssssssssskk",
        "kkksskkssssssk.",
        "kkksskksssssskk",
        "kkksskkssssssk.",
        "kkksssssssssskk",
        ".kkkkkkkkkkkkkk",
    ])


def printer():
    return g([
        "....kkkkkkkk.....",
        "....kwwwwwwk.....",
        "....kwddddwk.....",
        "....kwwwwwwk.....",
        "....kwddddwk.....",
        "..kkkkkkkkkkkk...",
        ".kwwwwwwwwwwwsk..",
        "kwssssssssssssdk.",
        "kkkkkkkkkkkkkkkk.",
        "kwsssssssssslsdk.",
        "kwssssssssssssdk.",
        "kwwwwwwwwwwwwwdk.",
        "kddddddddddddddk.",
        ".kkkkkkkkkkkkkk..",
    ])


def info():
    c = Canvas(15, 15)
    c.ellipse(7.5, 7.5, 7.5, 7.5, "w", outline="n")
    c.art(0, 0, [
        "...............",
        "...............",
        "......bb.......",
        "......bb.......",
        "...............",
        ".....bbb.......",
        "......bb.......",
        "......bb.......",
        "......bb.......",
        "......bb.......",
        ".....bbbb......",
        "...............",
    ])
    return c


def text_box(label, tiny=False):
    """A white field with a two-letter value framed by the red cursor of the record view."""
    rows = TINY_ROWS if tiny else SMALL_ROWS
    tw = text_width(rows, label, bold=True)
    c = Canvas(tw + 6, 13)
    c.rect(0, 0, c.width, c.height, "w")
    c.frame(0, 0, c.width, c.height, "k")
    c.frame(1, 1, c.width - 2, c.height - 2, "r")
    draw_text(c, rows, 3, 3, label, "k", bold=True)
    return c


def edit_hex():
    return text_box("0F")


def edit_string():
    return text_box("ab")


def stop_sign():
    c = Canvas(15, 15)
    pts = [(4.5, 0), (10.5, 0), (15, 4.5), (15, 10.5), (10.5, 15), (4.5, 15), (0, 10.5), (0, 4.5)]
    c.polygon(pts, "k")
    inner = [(5, 1), (10, 1), (14, 5), (14, 10), (10, 14), (5, 14), (1, 10), (1, 5)]
    c.polygon(inner, "w")
    core = [(5.5, 2), (9.5, 2), (13, 5.5), (13, 9.5), (9.5, 13), (5.5, 13), (2, 9.5), (2, 5.5)]
    c.polygon(core, "r")
    return c


def goto_record():
    c = Canvas(17, 16)
    page(c, 6, 0, 11, 15)
    c.rect(8, 6, 6, 3, "y")
    c.frame(8, 6, 6, 3, "k")
    # A bold arrow from the left into the marked line of the sheet.
    c.art(0, 3, [
        "...kk....",
        "...kgk...",
        "kkkkggk..",
        "kggggggk.",
        "kgggggggk",
        "kggggggk.",
        "kkkkggk..",
        "...kgk...",
        "...kk....",
    ])
    return c


def triangle(c, cx, top, rows, up, colour="k"):
    for j in range(rows):
        half = j if up else rows - 1 - j
        c.hline(cx - half, cx + half, top + j, colour)


def top_of_file():
    c = Canvas(13, 12)
    c.rect(0, 0, 13, 2, "k")
    triangle(c, 6, 4, 7, True)
    c.rect(4, 11, 5, 1, None)
    return c


def previous_record():
    c = Canvas(13, 7)
    triangle(c, 6, 0, 7, True)
    return c


def next_record():
    c = Canvas(13, 7)
    triangle(c, 6, 0, 7, False)
    return c


def end_of_file():
    c = Canvas(13, 12)
    triangle(c, 6, 1, 7, False)
    c.rect(0, 10, 13, 2, "k")
    return c


def binoculars():
    return g([
        "..kkk.....kkk..",
        ".kwdk.....kwdk.",
        ".kwdk.....kwdk.",
        "kkkkkk...kkkkkk",
        "kwdddkkkkkwdddk",
        "kwdddkdddkwdddk",
        "kwdddkkkkkwdddk",
        "kwdddk...kwdddk",
        "kwdddk...kwdddk",
        "kbbcbk...kbbcbk",
        "kbbbbk...kbbbbk",
        ".kkkk.....kkkk.",
    ])


def find_with(label_glyph):
    c = Canvas(19, 16)
    c.blit(binoculars(), 0, 0)
    c.blit(label_glyph, c.width - label_glyph.width, c.height - label_glyph.height)
    return c


def small_label(text):
    tw = text_width(TINY_ROWS, text)
    c = Canvas(tw + 4, 9)
    c.rect(0, 0, c.width, c.height, "w")
    c.frame(0, 0, c.width, c.height, "k")
    draw_text(c, TINY_ROWS, 2, 2, text, "b")
    return c


def find_hex():
    return find_with(small_label("0F"))


def find_string():
    return find_with(small_label("ab"))


def find_next():
    arrow = g([
        "....kk...",
        "....krk..",
        "kkkkkrrk.",
        "krrrrrrrk",
        "kkkkkrrk.",
        "....krk..",
        "....kk...",
    ])
    c = Canvas(19, 16)
    c.blit(binoculars(), 0, 0)
    c.blit(arrow, 10, 9)
    return c


def options():
    c = Canvas(17, 15)
    for row, checked in ((0, True), (8, False)):
        c.rect(0, row, 7, 7, "w")
        c.frame(0, row, 7, 7, "k")
        c.hline(9, 16, row + 2, "k")
        c.hline(9, 14, row + 4, "d")
        if checked:
            c.art(1, row + 1, [
                ".....",
                "....k",
                "k..kk",
                "kkkk.",
                ".kk..",
            ])
    return c


def about():
    return g([
        "...bbbbbb...",
        "..bbnnnnbb..",
        ".bbn....bbn.",
        ".bbn....bbn.",
        "..nn...bbbn.",
        "......bbbn..",
        ".....bbbn...",
        ".....bbn....",
        ".....bbn....",
        "......nn....",
        "............",
        ".....bb.....",
        ".....bbn....",
        "......nn....",
    ])


GLYPHS = {
    1102: open_folder,
    1104: close_document,
    1110: floppy,
    1121: printer,
    1103: info,
    1230: edit_hex,
    1231: edit_string,
    1240: stop_sign,
    1310: goto_record,
    1311: top_of_file,
    1312: previous_record,
    1313: next_record,
    1314: end_of_file,
    1402: find_hex,
    1403: find_string,
    1405: find_next,
    1133: options,
    1999: about,
}


def pictures():
    """{bitmap id: Canvas} for every toolbar picture: N, N + 1000 and N + 2000."""
    out = {}
    for n, make in GLYPHS.items():
        glyph = make()
        if glyph.width > AREA_W or glyph.height > AREA_H:
            raise ValueError("glyph %d is %dx%d, larger than the face" % (n, glyph.width, glyph.height))
        out[n] = normal_picture(glyph)
        out[n + 1000] = disabled_picture(glyph)
        out[n + 2000] = pressed_picture(glyph)
    return out
