"""A small pixel canvas in the 16 colours of the Windows 3.1 VGA palette.

Pictures are drawn into a Canvas, whose pixels are palette letters (or None for a
transparent pixel), and written out as XPM files that the resource compiler reads. Only
the Python standard library is used, so the pictures can be remade on any machine.
"""

import math
import struct
import zlib

# The VGA palette, each colour under the letter used in the XPM files.
PALETTE = {
    "k": 0x000000,  # black
    "m": 0x800000,  # maroon (dark red)
    "g": 0x008000,  # green
    "o": 0x808000,  # olive (dark yellow)
    "n": 0x000080,  # navy (dark blue)
    "p": 0x800080,  # purple
    "t": 0x008080,  # teal (dark cyan)
    "s": 0xC0C0C0,  # silver (light grey, the button face)
    "d": 0x808080,  # dark grey (button shadow)
    "r": 0xFF0000,  # red
    "l": 0x00FF00,  # lime (bright green)
    "y": 0xFFFF00,  # yellow
    "b": 0x0000FF,  # blue
    "f": 0xFF00FF,  # fuchsia (magenta)
    "c": 0x00FFFF,  # cyan
    "w": 0xFFFFFF,  # white
}


def luminance(letter):
    rgb = PALETTE[letter]
    r, g, b = (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255
    return (0.299 * r + 0.587 * g + 0.114 * b) / 255.0


class Canvas:
    def __init__(self, width, height, fill=None):
        self.width = width
        self.height = height
        self.px = [[fill] * width for _ in range(height)]

    def copy(self):
        c = Canvas(self.width, self.height)
        c.px = [row[:] for row in self.px]
        return c

    def get(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.px[y][x]
        return None

    def set(self, x, y, colour):
        if colour is not None and colour not in PALETTE:
            raise ValueError("not a palette letter: %r" % colour)
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def rect(self, x, y, w, h, colour):
        """Fills the rectangle of w x h pixels at (x, y)."""
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.set(xx, yy, colour)

    def frame(self, x, y, w, h, colour):
        """Draws the one-pixel outline of the w x h rectangle at (x, y)."""
        self.hline(x, x + w - 1, y, colour)
        self.hline(x, x + w - 1, y + h - 1, colour)
        self.vline(x, y, y + h - 1, colour)
        self.vline(x + w - 1, y, y + h - 1, colour)

    def hline(self, x0, x1, y, colour):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            self.set(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(min(y0, y1), max(y0, y1) + 1):
            self.set(x, y, colour)

    def line(self, x0, y0, x1, y1, colour):
        """Bresenham's line, both end points included."""
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, colour, outline=None):
        """Fills the ellipse centred on (cx, cy) (half-pixel centres allowed), with an
        optional one-pixel outline of another colour."""
        inside = lambda x, y, a, b: ((x + 0.5 - cx) / a) ** 2 + ((y + 0.5 - cy) / b) ** 2 <= 1.0
        for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
                if inside(x, y, rx, ry):
                    edge = outline is not None and not (
                        inside(x - 1, y, rx, ry) and inside(x + 1, y, rx, ry)
                        and inside(x, y - 1, rx, ry) and inside(x, y + 1, rx, ry))
                    self.set(x, y, outline if edge else colour)

    def ring(self, cx, cy, r0, r1, a0, a1, colour):
        """Fills the part of the ring between radii r0 and r1 around (cx, cy) whose angle
        (degrees, 0 to the right, 90 downwards) lies between a0 and a1."""
        for y in range(int(cy - r1) - 1, int(cy + r1) + 2):
            for x in range(int(cx - r1) - 1, int(cx + r1) + 2):
                dx, dy = x + 0.5 - cx, y + 0.5 - cy
                d = math.hypot(dx, dy)
                a = math.degrees(math.atan2(dy, dx))
                if r0 <= d <= r1 and (a0 <= a <= a1 or a0 <= a + 360 <= a1):
                    self.set(x, y, colour)

    def polygon(self, points, colour):
        """Fills a polygon, sampling each pixel at its centre (even-odd rule)."""
        ys = [p[1] for p in points]
        n = len(points)
        for y in range(int(min(ys)), int(max(ys)) + 1):
            sy = y + 0.5
            xs = []
            for i in range(n):
                (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
                if (y0 <= sy < y1) or (y1 <= sy < y0):
                    xs.append(x0 + (sy - y0) * (x1 - x0) / (y1 - y0))
            xs.sort()
            for a, b in zip(xs[0::2], xs[1::2]):
                for x in range(int(a + 0.5), int(b + 0.5)):
                    self.set(x, y, colour)

    def art(self, x, y, rows, keep=" ."):
        """Draws pixel art given as strings of palette letters; the characters in `keep`
        leave the canvas as it is."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch not in keep:
                    self.set(x + i, y + j, ch)

    def blit(self, other, x, y):
        """Draws another canvas at (x, y); its transparent pixels leave this one as it is."""
        for j in range(other.height):
            for i in range(other.width):
                c = other.px[j][i]
                if c is not None:
                    self.set(x + i, y + j, c)

    def replace(self, old, new):
        for row in self.px:
            for i, c in enumerate(row):
                if c == old:
                    row[i] = new

    # --- output ---------------------------------------------------------------------
    def xpm(self, name):
        used = sorted({c for row in self.px for c in row if c is not None})
        has_none = any(c is None for row in self.px for c in row)
        lines = ["/* XPM */", "static char *%s[] = {" % name]
        lines.append('"%d %d %d 1",' % (self.width, self.height, len(used) + (1 if has_none else 0)))
        if has_none:
            lines.append('"  c None",')
        for c in used:
            lines.append('"%s c #%06X",' % (c, PALETTE[c]))
        rows = ['"%s"' % "".join(" " if c is None else c for c in row) for row in self.px]
        lines.append(",\n".join(rows))
        lines.append("};")
        return "\n".join(lines) + "\n"

    def argb_rows(self, background=0xFFFFFF):
        """Rows of 0xRRGGBB with transparent pixels shown on `background`."""
        return [[background if c is None else PALETTE[c] for c in row] for row in self.px]


def read_xpm(path):
    """Reads an XPM written by Canvas.xpm (or any one-character-per-pixel XPM in the
    palette) back into a Canvas."""
    text = open(path).read()
    strings = []
    i = 0
    while True:
        a = text.find('"', i)
        if a < 0:
            break
        b = text.find('"', a + 1)
        strings.append(text[a + 1:b])
        i = b + 1
    w, h, n, cpp = (int(v) for v in strings[0].split()[:4])
    by_rgb = {v: k for k, v in PALETTE.items()}
    codes = {}
    for s in strings[1:1 + n]:
        code, rest = s[:cpp], s[cpp:].split()
        value = rest[rest.index("c") + 1]
        codes[code] = None if value.lower() == "none" else by_rgb[int(value[1:], 16)]
    c = Canvas(w, h)
    for y, row in enumerate(strings[1 + n:1 + n + h]):
        for x in range(w):
            c.px[y][x] = codes[row[x * cpp:(x + 1) * cpp]]
    return c


def write_png(path, rows, scale=1):
    """Writes rows of 0xRRGGBB pixels as an RGB PNG, each pixel scale x scale."""
    height, width = len(rows) * scale, len(rows[0]) * scale
    raw = bytearray()
    for row in rows:
        line = bytearray([0])
        for v in row:
            line += bytes([(v >> 16) & 255, (v >> 8) & 255, v & 255]) * scale
        raw += bytes(line) * scale

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
